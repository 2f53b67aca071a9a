#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "messages/signer.h"

namespace Dedidav::PKI::CAdES {

// Signs an XML document and verifies the signatures in one. The document, the methods and the
// XPath expressions are the bytes of the page's text, which is UTF-8.
class CPPCadesSignedXMLObject {
 public:
  using SignerPtr = std::shared_ptr<CPPCadesNVSignerObject>;

  // Gives the signed document; the object keeps its Content. An empty XPath stands for the place
  // that the signature type has by default.
  HRESULT Sign(const SignerPtr& signer, std::string_view xpath, std::string* signedDocument);

  // Makes the document the Content and verifies the signatures that the XPath selects, by default
  // all. Signers then lists each of them with its own status; the call fails if one is bad, and
  // also when none is selected.
  HRESULT Verify(std::string_view document, std::string_view xpath);

  HRESULT get_Content(std::string* document) const;
  // Forgets the signers of the last verification.
  HRESULT SetContent(std::string_view document);

  // Checked when signing.
  HRESULT put_SignatureType(DWORD type);
  HRESULT put_SignatureOptions(DWORD options);
  HRESULT put_SignatureMethod(std::string_view uri);
  HRESULT put_DigestMethod(std::string_view uri);

  HRESULT get_Signers(std::shared_ptr<Signers>* signers) const;

 private:
  void DoVerify(std::string_view xpath);

  DWORD signatureType_ = 0;
  DWORD signatureOptions_ = 0;
  std::string content_;
  std::string signatureMethod_;
  std::string digestMethod_;
  std::shared_ptr<Signers> signers_ = std::make_shared<Signers>();
};

}  // namespace Dedidav::PKI::CAdES
