#include "enrollment/enrollment.h"

#include "enrollment/placeholder_certificate.h"
#include "enrollment/response_installer.h"
#include "support/encoding.h"

namespace Dedidav::PKI::Enroll {
namespace {

// The store may not exist before the first request. Any other failure leaves the holder closed,
// so that its use gives E_FAIL.
ATL2::CCertStore OpenOrCreateRequestStore(int context) {
  ATL2::CCertStore store;
  const HRESULT result = Guard([&] { store = OpenEnrollmentStore(kRequestStore, context); });
  if (result != HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return store;
  return OpenEnrollmentStore(kRequestStore, context, CERT_STORE_CREATE_NEW_FLAG);
}

void SetTextProperty(const ATL2::CCertContext& certificate, DWORD id, const WString& text) {
  if (!text.empty()) certificate.SetProperty(id, AsBytes(text));
}

}  // namespace

HRESULT CPPEnrollX509Enrollment::Initialize(int context) {
  if (request_ || initialized_) return kAlreadyInitialized;
  context_ = context;
  initialized_ = true;
  return S_OK;
}

HRESULT CPPEnrollX509Enrollment::InitializeFromRequest(
    const std::shared_ptr<CPPEnrollX509CertificateRequestPkcs10>& request) {
  return Guard([&] {
    Require(!request_ && !initialized_, kAlreadyInitialized);
    request_ = request;
    CheckHr(request_->get_Context(&context_));
    initialized_ = true;
  });
}

HRESULT CPPEnrollX509Enrollment::CreateRequest(DWORD encoding, std::string* text) {
  return Guard([&] {
    Require(request_ != nullptr, OLE_E_BLANK);
    std::string encoded = request_->Encode(encoding, dialogs);
    requestCreated_ = true;
    StorePlaceholder();
    *text = std::move(encoded);
  });
}

void CPPEnrollX509Enrollment::StorePlaceholder() const {
  const ATL2::CCertContext placeholder =
      CPPEnrollX509CertificateRequestCertificate(*request_).CreateCertContext();
  SetTextProperty(placeholder, CERT_FRIENDLY_NAME_PROP_ID, friendlyName_);
  SetTextProperty(placeholder, CERT_DESCRIPTION_PROP_ID, description_);
  OpenOrCreateRequestStore(context_).AddCertificate(placeholder.get(),
                                                    CERT_STORE_ADD_REPLACE_EXISTING);
}

HRESULT CPPEnrollX509Enrollment::InstallResponse(DWORD flags, std::string_view text, DWORD encoding,
                                                 std::string_view password) {
  return Guard([&] {
    Require(initialized_, OLE_E_BLANK);
    Require((flags & ~ResponseInstaller::kAllFlags) == 0, E_ACCESSDENIED);
    const Bytes response = StringToBlobA(UpToZero(text), encoding);
    ResponseInstaller(context_, flags, dialogs.silent, password).Install(response);
  });
}

HRESULT CPPEnrollX509Enrollment::ReadText(const WString& field, WString* text) const {
  return request_ ? Guard([&] { *text = field; }) : OLE_E_BLANK;
}

HRESULT CPPEnrollX509Enrollment::EditText(WString& field, const WString& text) {
  return Guard([&] {
    Require(request_ != nullptr, OLE_E_BLANK);
    Require(!requestCreated_, kInvalidState);
    field = text;
  });
}

}  // namespace Dedidav::PKI::Enroll
