#pragma once

#include "enrollment/request.h"

namespace Dedidav::PKI::Enroll {

// One enrollment: makes the text of a request, and installs the certificate that answers it. The
// two halves need not happen in the same object, nor in the same process.
class CPPEnrollX509Enrollment {
 public:
  // Without a request, the object can only install.
  HRESULT Initialize(int context);
  HRESULT InitializeFromRequest(
      const std::shared_ptr<CPPEnrollX509CertificateRequestPkcs10>& request);

  // Also leaves a placeholder certificate in the store "Request". `encoding` is a CRYPT_STRING
  // value, here and below.
  HRESULT CreateRequest(DWORD encoding, std::string* text);

  // Takes a certificate or a PKCS #7 bundle. `flags` are those of ResponseInstaller.
  HRESULT InstallResponse(DWORD flags, std::string_view text, DWORD encoding,
                          std::string_view password);

  // The installed certificate will carry these. They can be set until the request is created.
  HRESULT get_CertificateFriendlyName(WString* name) const { return ReadText(friendlyName_, name); }
  HRESULT put_CertificateFriendlyName(const WString& name) { return EditText(friendlyName_, name); }
  HRESULT get_CertificateDescription(WString* text) const { return ReadText(description_, text); }
  HRESULT put_CertificateDescription(const WString& text) { return EditText(description_, text); }

  // What the provider may show while the key is made or opened, and while the response is
  // installed. A page sets these as it likes.
  ProviderDialogs dialogs;

 private:
  HRESULT ReadText(const WString& field, WString* text) const;
  HRESULT EditText(WString& field, const WString& text);
  void StorePlaceholder() const;

  bool initialized_ = false;
  bool requestCreated_ = false;
  std::shared_ptr<CPPEnrollX509CertificateRequestPkcs10> request_;
  int context_ = kUserContext;
  WString friendlyName_;
  WString description_;
};

}  // namespace Dedidav::PKI::Enroll
