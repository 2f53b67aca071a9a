/*
 * Shows pages the result of a certificate check, together with its certificates and its error
 * codes. The codes come as a collection, whose wrapper unpacks each shared number into a plain
 * one.
 */
#include "certificates/certificate_status.h"
#include "certificates/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using Status = CPPCadesNVCertificateStatusObject;
using CertificateStatusWrapper = ScriptableWrapper<Status>;

class ErrorStatusesWrapper : public CollectionWrapper<Status::ErrorStatuses> {
 public:
  using CollectionWrapper::CollectionWrapper;

  DWORD Item(int index) const {
    std::shared_ptr<DWORD> status;
    // This must come before the dereference: when the index is refused, status is still null.
    CheckHr(impl().get_Item(index, &status));
    return *status;
  }
};

void RegisterCertificateStatusMembers(ScriptableClass& table) {
  Members<CertificateStatusWrapper>(table)
      .ReadOnly<&Status::get_Result>("Result")
      .ReadOnly<&Status::get_ValidationCertificates>("ValidationCertificates")
      .ReadOnly<&Status::get_ErrorStatuses>("ErrorStatuses");
}

void RegisterErrorStatusesMembers(ScriptableClass& table) {
  Members<ErrorStatusesWrapper>(table)
      .Method<&ErrorStatusesWrapper::Item>("Item")
      .ReadOnly<&Status::ErrorStatuses::get_Count>("Count");
}

}  // namespace Dedidav::PKI::CAdES
