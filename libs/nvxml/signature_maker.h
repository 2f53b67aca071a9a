// Making signatures in a document.
#pragma once

#include "base/text.h"
#include "nvxml/document.h"

namespace Dedidav::Xml {

struct SignRequest {
  DWORD type;  // kXmlEnveloped, kXmlEnveloping or kXmlTemplate
  PCCERT_CONTEXT certificate;
  std::string signatureMethod;  // empty for the one that suits the key
  std::string digestMethod;     // likewise
  WString stampAddresses;       // makes the properties of a signature with a time stamp
  bool checkCertificate = false;
  std::string xpath;  // empty for the default place
};

Bytes SignDocument(ByteView text, const SignRequest& request);

}  // namespace Dedidav::Xml
