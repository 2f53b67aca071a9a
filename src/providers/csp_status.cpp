#include "providers/csp_status.h"

namespace Dedidav::PKI::Enroll {
namespace {

constexpr DWORD kAllGroups = 0;

}  // namespace

HRESULT CPPEnrollCspStatus::Initialize(CspInformationPtr information, CspAlgorithmPtr algorithm) {
  information_ = std::move(information);
  algorithm_ = std::move(algorithm);
  initialized_ = true;
  return S_OK;
}

template <class T>
HRESULT CPPEnrollCspStatus::Read(const std::shared_ptr<T>& field,
                                 std::shared_ptr<T>* result) const {
  return Guard([&] {
    Require(initialized_, OLE_E_BLANK);
    Require(field != nullptr, CERTSRV_E_PROPERTY_EMPTY);
    *result = field;
  });
}

HRESULT CPPEnrollCspStatus::get_CspAlgorithm(CspAlgorithmPtr* algorithm) const {
  return Read(algorithm_, algorithm);
}

HRESULT CPPEnrollCspStatus::get_CspInformation(CspInformationPtr* information) const {
  return Read(information_, information);
}

HRESULT CPPEnrollCspStatuses::ItemByName(const WString& providerName, const WString& algorithmName,
                                         CspStatusPtr* status) const {
  return Guard([&] {
    for (const CspStatusPtr& item : items_) {
      const CspInformationPtr information = Get(*item, &CPPEnrollCspStatus::get_CspInformation);
      const WString name = Get(*information, &CPPEnrollCspInformation::get_Name);
      ObjectIdPtr id;
      CheckHr(Get(*item, &CPPEnrollCspStatus::get_CspAlgorithm)->GetAlgorithmOid(0, 0, &id));
      CPPEnrollObjectId wanted;
      CheckHr(wanted.InitializeFromAlgorithmName(kAllGroups, 0, 0, algorithmName));
      if (std::string_view(id->GetValue()) == wanted.GetValue() && name == providerName) {
        *status = item;
        return;
      }
    }
    Throw(CRYPT_E_NOT_FOUND);
  });
}

}  // namespace Dedidav::PKI::Enroll
