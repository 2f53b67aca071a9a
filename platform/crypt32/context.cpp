/*
 * Makes the certificate and CRL contexts that callers hold as plain CryptoAPI pointers, and finds
 * the objects behind those pointers again. The public structure is a base of a larger,
 * reference-counted object, so Behind can cast down to it; that works only for pointers to such
 * objects, not for a caller's own copy of the structure. The encoded bytes and parsed fields
 * belong to the shared entry, which the context keeps alive.
 */
#include "crypt32/context.h"

#include "crypt32/parsed_context.h"

namespace Dedidav::Platform {
namespace {

BYTE* EncodedOf(const Place& place) { return AsBlob(place.entry->content().encoded()).pbData; }
DWORD SizeOf(const Place& place) { return Size(place.entry->content().encoded()); }

template <class T>
const T* Create(DWORD encoding, const BYTE* encoded, DWORD size) {
  return GuardApi([&] {
    // The encoding is a set of flags: X509_ASN_ENCODING may come together with
    // PKCS_7_ASN_ENCODING, but the latter alone is refused.
    Require((encoding & X509_ASN_ENCODING) != 0, E_INVALIDARG);
    return new T(nullptr, {0, std::make_shared<Entry>(MakeItem(T::kKind, {encoded, size}))});
  });
}

}  // namespace

EntryContext::EntryContext(HCERTSTORE store, Place place)
    : store_(CertDuplicateStore(store)), place_(std::move(place)) {}

void EntryContext::SetProperty(DWORD id, const std::optional<Bytes>& value) const {
  if (!store_) return place_.entry->SetProperty(id, value);
  Store::Behind(store()).access(place_).SetProperty(*place_.entry, id, value);
}

void EntryContext::RemoveFromStore() const {
  // The context still holds the entry through `place_`, so its pointers stay valid after the
  // removal.
  Store::Behind(store()).access(place_).Remove(entry());
}

// Bases are built in the order of their declaration, so CERT_CONTEXT reads `place` before
// EntryContext moves from it. With the bases swapped, the entry would already be gone when its
// fields are read.
CertificateContext::CertificateContext(HCERTSTORE store, Place place)
    : CERT_CONTEXT{X509_ASN_ENCODING, EncodedOf(place), SizeOf(place),
                   place.entry->content().certificateInfo(), store},
      EntryContext(store, std::move(place)) {}

CrlContext::CrlContext(HCERTSTORE store, Place place)
    : CRL_CONTEXT{X509_ASN_ENCODING, EncodedOf(place), SizeOf(place),
                  place.entry->content().crlInfo(), store},
      EntryContext(store, std::move(place)) {}

const CertificateContext& Behind(PCCERT_CONTEXT certificate) {
  Require(certificate != nullptr, E_INVALIDARG);
  return *static_cast<const CertificateContext*>(certificate);
}

const CrlContext& Behind(PCCRL_CONTEXT crl) {
  Require(crl != nullptr, E_INVALIDARG);
  return *static_cast<const CrlContext*>(crl);
}

// The result belongs to the shared content and must not be freed by the caller.
X509* ParsedCertificate(PCCERT_CONTEXT certificate) {
  return Behind(certificate).content().parsedCertificate();
}

X509_CRL* ParsedCrl(PCCRL_CONTEXT crl) { return Behind(crl).content().parsedCrl(); }

}  // namespace Dedidav::Platform

using namespace Dedidav::Platform;

PCCERT_CONTEXT CertCreateCertificateContext(DWORD encoding, const BYTE* encoded, DWORD size) {
  return Create<CertificateContext>(encoding, encoded, size);
}

// Gives back the same pointer with one more reference, to be balanced by its own call to
// CertFreeCertificateContext. Null comes back as null.
PCCERT_CONTEXT CertDuplicateCertificateContext(PCCERT_CONTEXT certificate) {
  if (certificate) Behind(certificate).AddReference();
  return certificate;
}

BOOL CertFreeCertificateContext(PCCERT_CONTEXT certificate) {
  if (certificate) Behind(certificate).Release();
  return TRUE;
}

PCCRL_CONTEXT CertCreateCRLContext(DWORD encoding, const BYTE* encoded, DWORD size) {
  return Create<CrlContext>(encoding, encoded, size);
}

PCCRL_CONTEXT CertDuplicateCRLContext(PCCRL_CONTEXT crl) {
  if (crl) Behind(crl).AddReference();
  return crl;
}

BOOL CertFreeCRLContext(PCCRL_CONTEXT crl) {
  if (crl) Behind(crl).Release();
  return TRUE;
}
