#pragma once

#include "enrollment/attributes.h"
#include "enrollment/distinguished_name.h"
#include "enrollment/private_key.h"
#include "enrollment/signature_information.h"

namespace Dedidav::PKI::Enroll {

// What a request says about a key, whether it is signed as PKCS #10 or as a certificate. Its
// subject, key, extensions and attributes are shared with the page, which can go on changing them
// until the request is encoded.
class CPPEnrollX509CertificateRequest {
 public:
  using PrivateKeyPtr = std::shared_ptr<CPPEnrollX509PrivateKey>;
  using NamePtr = std::shared_ptr<CPPEnrollX500DistinguishedName>;

  HRESULT get_Context(int* context) const { return Read(context_, context); }
  HRESULT get_ClientId(int* id) const { return Read(clientId_, id); }
  HRESULT put_ClientId(int id) { return Write(clientId_, id); }
  HRESULT get_HashAlgorithm(ObjectIdPtr* algorithm) const;
  HRESULT put_HashAlgorithm(const ObjectIdPtr& hash) { return Write(hashAlgorithm_, hash); }
  HRESULT get_Subject(NamePtr* subject) const;
  HRESULT put_Subject(const NamePtr& subject) { return Write(subject_, subject); }
  HRESULT get_PrivateKey(PrivateKeyPtr* key) const;
  HRESULT get_X509Extensions(std::shared_ptr<CPPEnrollX509Extensions>* extensions) const {
    return Read(x509Extensions_, extensions);
  }

 protected:
  template <class T>
  HRESULT Read(const T& field, T* value) const {
    if (!initialized_) return OLE_E_BLANK;
    *value = field;
    return S_OK;
  }

  template <class T>
  HRESULT Write(T& field, const T& value) {
    if (!initialized_) return OLE_E_BLANK;
    field = value;
    return S_OK;
  }

  CRYPT_ALGORITHM_IDENTIFIER SignatureAlgorithm() const {
    return {signatureInformation_->GetSignatureAlgorithmOid(), {}};
  }

  bool initialized_ = false;
  int context_ = kUserContext;
  int clientId_ = 5;  // only kept for the page
  ObjectIdPtr hashAlgorithm_;
  NamePtr subject_ = std::make_shared<CPPEnrollX500DistinguishedName>();
  std::shared_ptr<CPPEnrollX509Extensions> x509Extensions_ =
      std::make_shared<CPPEnrollX509Extensions>();
  PrivateKeyPtr privateKey_;  // null in a decoded request

  // These two are made when the request is encoded.
  std::shared_ptr<CPPEnrollX509PublicKey> publicKey_;
  std::shared_ptr<CPPEnrollX509SignatureInformation> signatureInformation_;
};

// A request in the form of PKCS #10 (RFC 2986).
class CPPEnrollX509CertificateRequestPkcs10 : public CPPEnrollX509CertificateRequest {
 public:
  // The key is not touched before the request is encoded. The template's name has no effect.
  HRESULT InitializeFromPrivateKey(int context, const PrivateKeyPtr& key,
                                   const WString& templateName);

  // Reads the subject, extensions and attributes of a request, signed or not. It does not verify
  // the signature. `encoding` is a CRYPT_STRING value.
  HRESULT InitializeDecode(std::string_view text, DWORD encoding);

  HRESULT get_SmimeCapabilities(int* wanted) const { return Read(int{smimeCapabilities_}, wanted); }
  HRESULT put_SmimeCapabilities(bool wanted) { return Write(smimeCapabilities_, wanted); }
  HRESULT get_NameValuePairs(std::shared_ptr<CPPEnrollX509NameValuePairs>* pairs) const {
    return Read(nameValuePairs_, pairs);
  }

  // Makes or opens the key, adds what every request carries, and signs. It succeeds only once, and
  // a failure undoes nothing.
  std::string Encode(DWORD encoding, ProviderDialogs dialogs);

 private:
  void AddDecodedExtensions(const CRYPT_ATTRIBUTE& attribute);

  template <class Extension, class Input>
  void AddExtensionIfAbsent(const Input& input);
  void AddAutomaticExtensions();
  void AddAttributes();
  Bytes Sign();

  bool smimeCapabilities_ = false;
  std::shared_ptr<CPPEnrollX509NameValuePairs> nameValuePairs_ =
      std::make_shared<CPPEnrollX509NameValuePairs>();
  CPPEnrollRequestCryptAttributes attributes_;
};

}  // namespace Dedidav::PKI::Enroll
