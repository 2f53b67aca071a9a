#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "encryption/algorithm.h"
#include "encryption/recipients.h"

namespace Dedidav::PKI::CAdES {

// Encrypts an XML document for a list of recipient certificates, and decrypts one with the key of
// a certificate in the user's or the machine's "My" store. The document is the bytes of the page's
// text, which is UTF-8, and decryption gives back exactly those bytes.
class CPPCadesEnvelopedXMLObject {
 public:
  // Gives the encrypted document; content, recipients and algorithm stay as they are.
  HRESULT Encrypt(std::string* encryptedDocument);

  // Empties the content and the recipients first, so that a failure leaves both empty.
  HRESULT Decrypt(std::string_view encryptedDocument);

  // Setting the content keeps the recipients.
  HRESULT get_Content(std::string* document) const;
  HRESULT put_Content(std::string_view document);

  HRESULT get_Recipients(std::shared_ptr<Recipients>* recipients) const;
  HRESULT get_Algorithm(std::shared_ptr<CPPCadesNVAlgorithmObject>* algorithm) const;

 private:
  std::string content_;
  std::shared_ptr<Recipients> recipients_ = std::make_shared<Recipients>();
  std::shared_ptr<CPPCadesNVAlgorithmObject> algorithm_ =
      std::make_shared<CPPCadesNVAlgorithmObject>();
};

}  // namespace Dedidav::PKI::CAdES
