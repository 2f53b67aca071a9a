/*
 * Encrypts the held XML text for the recipients' certificates, or replaces it with the text
 * decrypted from a given document. Both run inside Guard, which turns a thrown failure into the
 * HRESULT that the caller gets. The getters for recipients and algorithm hand out the shared
 * objects themselves, so a change made through them counts in the next Encrypt.
 */
#include "xml/enveloped_xml.h"

#include "base/call_budget.h"
#include "nvxml/nvxml.h"

namespace Dedidav::PKI::CAdES {

HRESULT CPPCadesEnvelopedXMLObject::Encrypt(std::string* encryptedDocument) {
  return Guard([&] {
    // Emptied before anything can fail, so a failed call does not leave an older result behind.
    encryptedDocument->clear();
    CreditRead(content_.size());  // the document that an earlier call gave is read by this one
    const std::vector<PCCERT_CONTEXT> recipients = RecipientContexts(*recipients_);
    // The parameters point into this string, so it must stay alive and unchanged until
    // CryptEncryptXml returns.
    std::string oid = EncryptionAlgorithmToOid(*algorithm_);
    CRYPT_ENCRYPT_MESSAGE_PARA parameters{};
    parameters.cbSize = sizeof parameters;
    parameters.ContentEncryptionAlgorithm.pszObjId = oid.data();
    XadesBlobHolder made;
    Check(CryptEncryptXml(&parameters, Size(recipients), recipients.data(),
                          AsBytes(content_).data(), Size(content_), made.put()));
    encryptedDocument->append(AsText(AsBytes(*made.get())));
  });
}

HRESULT CPPCadesEnvelopedXMLObject::Decrypt(std::string_view encryptedDocument) {
  return Guard([&] {
    content_.clear();
    recipients_->Clear();
    const CRYPT_DECRYPT_MESSAGE_PARA parameters{sizeof parameters, kAsnEncoding, 0, nullptr};
    XadesBlobHolder made;
    Check(CryptDecryptXml(&parameters, AsBytes(encryptedDocument).data(), Size(encryptedDocument),
                          made.put()));
    content_ = AsText(AsBytes(*made.get()));
  });
}

HRESULT CPPCadesEnvelopedXMLObject::get_Content(std::string* document) const {
  return Guard([&] { *document = content_; });
}

HRESULT CPPCadesEnvelopedXMLObject::put_Content(std::string_view document) {
  return Guard([&] { content_ = document; });
}

HRESULT CPPCadesEnvelopedXMLObject::get_Recipients(std::shared_ptr<Recipients>* recipients) const {
  *recipients = recipients_;
  return S_OK;
}

HRESULT CPPCadesEnvelopedXMLObject::get_Algorithm(
    std::shared_ptr<CPPCadesNVAlgorithmObject>* algorithm) const {
  *algorithm = algorithm_;
  return S_OK;
}

}  // namespace Dedidav::PKI::CAdES
