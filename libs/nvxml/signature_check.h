// Verifying one Signature element of a document.
#pragma once

#include <map>

#include "base/crypt_handles.h"
#include "nvxml/document.h"
#include "nvxml/properties.h"

namespace Dedidav::Xml {

struct SignatureVerdict {
  HRESULT status = E_FAIL;
  CertHandle certificate;  // the signer's, once it is known, whatever fails later
  SignatureTimes times;
};

// What the chains of the signers of one call came to: each chain, with its revocation, is built
// once for a signer's certificate and the others that its signature carries.
class TrustVerdicts {
 public:
  // S_OK, or what is wrong with the chain. `store` holds the certificates of the signature.
  HRESULT Of(PCCERT_CONTEXT signer, HCERTSTORE store);

 private:
  std::map<Bytes, HRESULT> verdicts_;
};

// Checks the signature value, the signer's chain with revocation, every reference, the properties
// and stamps, and that the signature holds nothing but its parts, a KeyInfo of key descriptions
// and Objects that are covered, in this order; the first failure is the status. What a document
// holds is digested only for a signer who is trusted, so that an untrusted one costs no more than
// its SignedInfo.
SignatureVerdict CheckSignature(xmlDocPtr document, xmlNodePtr signature, TrustVerdicts& trust);

// The certificates of the signature's KeyInfo, in a store of their own.
StoreHandle CertificatesOf(const xmlNode* signature);

}  // namespace Dedidav::Xml
