#include "nvxml/signature_check.h"

#include "base/trust.h"
#include "nvxml/methods.h"
#include "nvxml/properties.h"
#include "nvxml/references.h"
#include "signing/certificate_key.h"
#include "signing/digest.h"
#include "signing/evidence.h"

namespace Dedidav::Xml {
namespace {

class Examination {
 public:
  Examination(xmlDocPtr document, xmlNodePtr signature, SignatureVerdict& verdict)
      : document_(document),
        signature_(signature),
        verdict_(verdict),
        store_(CertificatesOf(signature)) {}

  void Run() {
    const xmlNodePtr signedInfo = Child(signature_, "SignedInfo");
    const SignatureMethod& method =
        SignatureMethodOf(AlgorithmOf(Child(signedInfo, "SignatureMethod")));
    const Bytes value = Base64Of(Child(signature_, "SignatureValue"));
    FindSigner(method,
               Signing::Digest(method.digestOid, CanonicalSignedInfo(document_, signedInfo)),
               value);
    const std::vector<xmlNodePtr> references = Children(signedInfo, "Reference");
    Require(!references.empty(), NTE_BAD_DATA);
    for (const xmlNodePtr reference : references) {
      Require(Equal(DigestOfReference(document_, reference, signature_),
                    Base64Of(Child(reference, "DigestValue"))),
              CRYPT_E_HASH_VALUE);
    }
    CheckProperties(document_, signature_, verdict_.certificate.get(), store_.get());
    TrustQuery trust;
    trust.store = store_.get();
    Signing::RequireTrusted(verdict_.certificate.get(), trust);
  }

 private:
  // The signer is the certificate whose key made the signature; the others may be its chain. When
  // none did, the first that could have is named with the failure.
  void FindSigner(const SignatureMethod& method, ByteView digest, ByteView value) {
    PCCERT_CONTEXT candidate = nullptr;
    while ((candidate = CertEnumCertificatesInStore(store_.get(), candidate)) != nullptr) {
      if (Signing::KeyAlgorithmOf(candidate) != method.keyOid) continue;
      if (!verdict_.certificate)
        verdict_.certificate.reset(CertDuplicateCertificateContext(candidate));
      try {
        Signing::VerifyDigest(candidate, method.digestOid, digest, value);
      } catch (const CAtlException& failure) {
        if (failure.code() == NTE_BAD_SIGNATURE) continue;
        CertFreeCertificateContext(candidate);
        throw;
      }
      verdict_.certificate.reset(CertDuplicateCertificateContext(candidate));
      CertFreeCertificateContext(candidate);
      return;
    }
    Throw(verdict_.certificate ? NTE_BAD_SIGNATURE : TRUST_E_NO_SIGNER_CERT);
  }

  xmlDocPtr document_;
  xmlNodePtr signature_;
  SignatureVerdict& verdict_;
  const StoreHandle store_;
};

}  // namespace

StoreHandle CertificatesOf(const xmlNode* signature) {
  StoreHandle store = Signing::NewMemoryStore();
  const xmlNodePtr keyInfo = OptionalChild(signature, "KeyInfo");
  if (keyInfo == nullptr) return store;
  std::vector<Bytes> encoded;
  for (const xmlNodePtr data : Children(keyInfo, "X509Data")) {
    for (const xmlNodePtr certificate : Children(data, "X509Certificate")) {
      encoded.push_back(Base64Of(certificate));
    }
  }
  // Kept in document order: the first certificate that fits is taken to be the signer's.
  for (const Bytes& certificate : encoded) {
    const CertHandle parsed(
        CertCreateCertificateContext(kAsnEncoding, certificate.data(), Size(certificate)));
    if (parsed) {
      Check(CertAddCertificateContextToStore(store.get(), parsed.get(), CERT_STORE_ADD_ALWAYS,
                                             nullptr));
    }
  }
  return store;
}

SignatureVerdict CheckSignature(xmlDocPtr document, xmlNodePtr signature) {
  SignatureVerdict verdict;
  try {
    Examination(document, signature, verdict).Run();
    verdict.status = S_OK;
  } catch (const CAtlException& failure) {
    verdict.status = failure.code();
  }
  return verdict;
}

}  // namespace Dedidav::Xml
