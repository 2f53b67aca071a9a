#include "enrollment/enrollment.h"
#include "enrollment/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::Enroll {

using X509EnrollmentWrapper = ScriptableWrapper<CPPEnrollX509Enrollment>;

void RegisterX509EnrollmentMembers(ScriptableClass& table) {
  using Enrollment = CPPEnrollX509Enrollment;
  Members<X509EnrollmentWrapper>(table)
      .Method<&Enrollment::Initialize>("Initialize")
      .Method<&Enrollment::InitializeFromRequest>("InitializeFromRequest")
      .Method<&Enrollment::CreateRequest>("CreateRequest", {.parentsDialogs = true})
      .Method<&Enrollment::InstallResponse>("InstallResponse", {.required = 3})
      .Property<&Enrollment::get_CertificateDescription, &Enrollment::put_CertificateDescription>(
          "CertificateDescription")
      .Property<&Enrollment::get_CertificateFriendlyName, &Enrollment::put_CertificateFriendlyName>(
          "CertificateFriendlyName")
      .Field<&Enrollment::dialogs, &ProviderDialogs::silent>("Silent")
      .Field<&Enrollment::dialogs, &ProviderDialogs::forceReaderDialog>("ForceReaderDialog");
}

}  // namespace Dedidav::PKI::Enroll
