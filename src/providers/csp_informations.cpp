#include "providers/csp_informations.h"

namespace Dedidav::PKI::Enroll {
namespace {

constexpr WStringView kAlgorithmSeparator = WIDE(", ");

constexpr int kSigningAlgorithms = kSignatureOperation;
constexpr int kKeyExchangeAlgorithms = kAsymmetricEncryptionOperation | kSecretAgreementOperation;

void AppendCspStatuses(int operations, const CspInformationPtr& information,
                       CPPEnrollCspStatuses& statuses) {
  const auto algorithms = Get(*information, &CPPEnrollCspInformation::get_CspAlgorithms);
  for (const CspAlgorithmPtr& algorithm : algorithms->items()) {
    if ((Get(*algorithm, &CPPEnrollCspAlgorithm::get_Operations) & operations) == 0) continue;
    const auto status = std::make_shared<CPPEnrollCspStatus>();
    CheckHr(status->Initialize(information, algorithm));
    CheckHr(statuses.Add(status));
  }
}

}  // namespace

HRESULT CPPEnrollCspInformations::AddAvailableCsps() {
  return Guard([&] { Enumerate(); });
}

bool CPPEnrollCspInformations::OnProvider(const WString& name, DWORD type) {
  const auto information = std::make_shared<CPPEnrollCspInformation>();
  if (information->InitializeFromNameAndType(name, type) == S_OK) CheckHr(Add(information));
  return true;
}

HRESULT CPPEnrollCspInformations::ItemByName(const WString& name,
                                             CspInformationPtr* information) const {
  return Guard([&] {
    for (const CspInformationPtr& item : items_) {
      if (Get(*item, &CPPEnrollCspInformation::get_Name) == name) {
        *information = item;
        return;
      }
    }
    Throw(CRYPT_E_NOT_FOUND);
  });
}

HRESULT CPPEnrollCspInformations::GetCspStatusesFromOperations(
    int operations, const CspInformationPtr& information,
    std::shared_ptr<CPPEnrollCspStatuses>* statuses) const {
  return Guard([&] {
    const auto list = std::make_shared<CPPEnrollCspStatuses>();
    AppendCspStatuses(operations, information, *list);
    *statuses = list;
  });
}

HRESULT CPPEnrollCspInformations::GetCspStatusFromProviderName(const WString& text, int keySpec,
                                                               CspStatusPtr* status) const {
  return Guard([&] {
    const std::size_t separator = text.find(kAlgorithmSeparator);
    const WString providerName = text.substr(0, separator);
    CspInformationPtr information;
    CheckHr(ItemByName(providerName, &information));
    const int operations = keySpec == AT_SIGNATURE ? kSigningAlgorithms : kKeyExchangeAlgorithms;
    CPPEnrollCspStatuses statuses;
    AppendCspStatuses(operations, information, statuses);
    Require(!statuses.items().empty(), CRYPT_E_NOT_FOUND);
    if (separator == text.npos) {
      *status = statuses.items().front();
    } else {
      CheckHr(statuses.ItemByName(providerName, text.substr(separator + kAlgorithmSeparator.size()),
                                  status));
    }
  });
}

}  // namespace Dedidav::PKI::Enroll
