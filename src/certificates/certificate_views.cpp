// How the certificate object builds its views.

#include "certificates/certificate.h"
#include "certificates/extension.h"
#include "certificates/extension_views.h"
#include "certificates/public_key.h"
#include "keys/private_key.h"

namespace Dedidav::PKI::CAdES {
namespace {

using Certificate = CPPCadesNVCertificateObject;

// Serves the views whose constructor takes the certificate itself; the other builders below have
// more to do first.
template <class View>
std::shared_ptr<View> Build(const ATL2::CCertContext& certificate) {
  return std::make_shared<View>(certificate);
}

std::shared_ptr<CPPCadesNVPublicKeyObject> BuildPublicKey(const ATL2::CCertContext& certificate) {
  // A copy of the structure, so that its parameters can be redirected below without touching the
  // certificate's own CERT_INFO. The pointers in it still lead into the certificate.
  CERT_PUBLIC_KEY_INFO key = certificate.GetPublicKeyInfo();
  const DWORD length = CertGetPublicKeyLength(kAsnEncoding, &key);
  // A key may inherit its parameters from the issuer's.
  const std::optional<Bytes> inherited = certificate.FindProperty(CERT_PUBKEY_ALG_PARA_PROP_ID);
  // The blob owns no memory, so `inherited` has to live as long as `key` is in use here.
  if (inherited) key.Algorithm.Parameters = AsBlob(*inherited);
  return std::make_shared<CPPCadesNVPublicKeyObject>(key, length);
}

std::shared_ptr<CPPCadesNVPrivateKeyObject> BuildPrivateKey(const ATL2::CCertContext& certificate) {
  auto key = std::make_shared<CPPCadesNVPrivateKeyObject>();
  // Init reports failure by its result. It has to become an exception, or ShareView would keep a
  // key object that was never set up.
  CheckHr(key->Init(certificate));
  return key;
}

std::shared_ptr<Certificate::ExtensionList> BuildExtensions(const ATL2::CCertContext& certificate) {
  const CERT_INFO& info = *certificate->pCertInfo;
  auto extensions = std::make_shared<Certificate::ExtensionList>();
  // A certificate without extensions gives an empty list, not an error.
  for (const CERT_EXTENSION& extension : std::span(info.rgExtension, info.cExtension)) {
    CheckHr(extensions->Add(std::make_shared<CPPCadesNVExtensionObject>(extension)));
  }
  return extensions;
}

}  // namespace

// A build that fails keeps nothing, so the next request fails in the same way.
template <class View, class Builder>
HRESULT Certificate::ShareView(std::shared_ptr<View>& kept, Builder build,
                               std::shared_ptr<View>* view) {
  // `kept` is assigned only after the builder returns, so an exception leaves both it and the
  // caller's pointer as they were. A kept view is returned without looking at the certificate
  // again, so code that replaces the certificate must also empty derived_.
  return Guard([&] {
    if (!kept) kept = build(CheckInitialized());
    *view = kept;
  });
}

HRESULT Certificate::ExtendedKeyUsage(std::shared_ptr<CPPCadesNVExtendedKeyUsageObject>* view) {
  return ShareView(derived_.extendedKeyUsage, Build<CPPCadesNVExtendedKeyUsageObject>, view);
}

HRESULT Certificate::KeyUsage(std::shared_ptr<CPPCadesNVKeyUsageObject>* view) {
  return ShareView(derived_.keyUsage, Build<CPPCadesNVKeyUsageObject>, view);
}

HRESULT Certificate::BasicConstraints(std::shared_ptr<CPPCadesNVBasicConstraintsObject>* view) {
  return ShareView(derived_.basicConstraints, Build<CPPCadesNVBasicConstraintsObject>, view);
}

HRESULT Certificate::PublicKey(std::shared_ptr<CPPCadesNVPublicKeyObject>* view) {
  return ShareView(derived_.publicKey, BuildPublicKey, view);
}

// Callers share one key object, so a change that one of them makes to it is seen by the others.
HRESULT Certificate::get_PrivateKey(std::shared_ptr<CPPCadesNVPrivateKeyObject>* view) {
  return ShareView(derived_.privateKey, BuildPrivateKey, view);
}

// The list is shared between calls too: an OID that a page has written to stays changed for
// whoever asks next.
HRESULT Certificate::Extensions(std::shared_ptr<ExtensionList>* view) {
  return ShareView(derived_.extensions, BuildExtensions, view);
}

}  // namespace Dedidav::PKI::CAdES
