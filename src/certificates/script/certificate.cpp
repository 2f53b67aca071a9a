/*
 * Lists what a page can call and read on a certificate object. Registration ties each script name
 * to a member function of the certificate class, or of the wrapper where the script's arguments
 * differ from those of the class. The names are what pages use, so renaming one breaks the pages
 * that rely on it.
 */
#include "certificates/certificate.h"
#include "certificates/certificate_status.h"
#include "certificates/extension.h"
#include "certificates/extension_views.h"
#include "certificates/public_key.h"
#include "certificates/script/classes.h"
#include "certificates/store.h"
#include "keys/private_key.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

// A failed search leaves FindPrivateKey as an exception, since the wrapper returns no HRESULT of
// its own.
class CertificateWrapper : public ScriptableWrapper<CPPCadesNVCertificateObject> {
 public:
  using ScriptableWrapper::ScriptableWrapper;

  // Pages may pass a text, which the search has no use for.
  void FindPrivateKey(std::string_view) { CheckHr(impl().FindPrivateKey()); }
};

void RegisterCertificateMembers(ScriptableClass& table) {
  using Certificate = CPPCadesNVCertificateObject;
  // Members marked kIgnoresArguments take nothing from the page. FindPrivateKey goes through the
  // wrapper, and its text may be left out. Archived is the one member here that a page can also
  // assign, and BoolOrNumber names the forms its value may take.
  Members<CertificateWrapper>(table)
      .Method<&Certificate::Export>("Export")
      .Method<&Certificate::Import>("Import")
      .Method<&Certificate::ExtendedKeyUsage>("ExtendedKeyUsage", kIgnoresArguments)
      .Method<&Certificate::GetInfo>("GetInfo")
      .Method<&Certificate::HasPrivateKey>("HasPrivateKey", kIgnoresArguments)
      .Method<&Certificate::KeyUsage>("KeyUsage", kIgnoresArguments)
      .Method<&Certificate::PublicKey>("PublicKey", kIgnoresArguments)
      .Method<&Certificate::BasicConstraints>("BasicConstraints", kIgnoresArguments)
      .Method<&Certificate::IsValid>("IsValid", kIgnoresArguments)
      .Method<&CertificateWrapper::FindPrivateKey>("FindPrivateKey", {.required = 0})
      .Method<&Certificate::AdditionalStore>("AdditionalStore")
      .Method<&Certificate::Extensions>("Extensions", kIgnoresArguments)
      .ReadOnly<&Certificate::get_IssuerName>("IssuerName")
      .ReadOnly<&Certificate::get_SerialNumber>("SerialNumber")
      .ReadOnly<&Certificate::get_SubjectName>("SubjectName")
      .ReadOnly<&Certificate::get_Thumbprint>("Thumbprint")
      .ReadOnly<&Certificate::get_ValidFromDate>("ValidFromDate")
      .ReadOnly<&Certificate::get_ValidToDate>("ValidToDate")
      .ReadOnly<&Certificate::get_Version>("Version")
      .ReadOnly<&Certificate::get_PrivateKey>("PrivateKey")
      .Property<&Certificate::get_Archived, &Certificate::put_Archived, BoolOrNumber>("Archived")
      .ReadOnly<&Certificate::get_PrivateKeyUsagePeriodFrom>("PrivateKeyUsagePeriodFrom")
      .ReadOnly<&Certificate::get_PrivateKeyUsagePeriodTo>("PrivateKeyUsagePeriodTo");
}

}  // namespace Dedidav::PKI::CAdES
