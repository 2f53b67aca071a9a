// Verifying one Signature element of a document.
#pragma once

#include "base/crypt_handles.h"
#include "nvxml/document.h"

namespace Dedidav::Xml {

struct SignatureVerdict {
  HRESULT status = E_FAIL;
  CertHandle certificate;  // the signer's, once it is known, whatever fails later
};

// Checks the signature value, every reference, the properties and stamps, and the signer's chain
// with revocation, in this order; the first failure is the status.
SignatureVerdict CheckSignature(xmlDocPtr document, xmlNodePtr signature);

// The certificates of the signature's KeyInfo, in a store of their own.
StoreHandle CertificatesOf(const xmlNode* signature);

}  // namespace Dedidav::Xml
