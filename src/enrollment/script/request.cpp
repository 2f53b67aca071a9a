#include "enrollment/request.h"
#include "enrollment/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::Enroll {
namespace {

class X509CertificateRequestPkcs10Wrapper
    : public ScriptableWrapper<CPPEnrollX509CertificateRequestPkcs10> {
 public:
  using ScriptableWrapper::ScriptableWrapper;

  // The signature information has no script class: a page that reads it gets `undefined`.
  OwnedVariant get_SignatureInformation() { return {}; }
};

}  // namespace

void RegisterX509CertificateRequestPkcs10Members(ScriptableClass& table) {
  using Request = CPPEnrollX509CertificateRequestPkcs10;
  using Wrapper = X509CertificateRequestPkcs10Wrapper;
  Members<Wrapper>(table)
      .Method<&Request::InitializeFromPrivateKey>("InitializeFromPrivateKey")
      .Method<&Request::InitializeDecode>("InitializeDecode")
      .Property<&Request::get_ClientId, &Request::put_ClientId>("ClientId")
      .Property<&Request::get_HashAlgorithm, &Request::put_HashAlgorithm>("HashAlgorithm")
      .Property<&Request::get_SmimeCapabilities, &Request::put_SmimeCapabilities>(
          "SmimeCapabilities")
      .Property<&Request::get_Subject, &Request::put_Subject>("Subject")
      .ReadOnly<&Request::get_NameValuePairs>("NameValuePairs")
      .ReadOnly<&Request::get_X509Extensions>("X509Extensions")
      .ReadOnly<&Request::get_PrivateKey>("PrivateKey")
      .ReadOnly<&Wrapper::get_SignatureInformation>("SignatureInformation");
}

}  // namespace Dedidav::PKI::Enroll
