#include "keys/key_info.h"

#include "keys/provider_search.h"

namespace Dedidav::PKI::Enroll {
namespace {

DWORD KeySpecOf(HCRYPTKEY key) {
  const bool signs = GET_ALG_CLASS(GetKeyValue<ALG_ID>(key, KP_ALGID)) == ALG_CLASS_SIGNATURE;
  return signs ? AT_SIGNATURE : AT_KEYEXCHANGE;
}

WString TextOrEmpty(LPCWSTR text) { return text != nullptr ? text : WString(); }

}  // namespace

HRESULT CPPEnrollKeyInfo::FillFromProvider(HCRYPTPROV provider, HCRYPTKEY key, DWORD keySpec,
                                           DWORD flags) {
  return Guard([&] {
    // A provider that cannot tell has only the user's keys.
    if (flags == 0) Attempt([&] { flags = GetProvValue(provider, PP_KEYSET_TYPE); });
    Fill(GetUniqueContainerName(provider), GetProvText(provider, PP_NAME),
         GetProvValue(provider, PP_PROVTYPE), flags, keySpec != 0 ? keySpec : KeySpecOf(key));
  });
}

HRESULT CPPEnrollKeyInfo::Assign(const CRYPT_KEY_PROV_INFO& info) {
  return Guard([&] {
    Fill(TextOrEmpty(info.pwszContainerName), TextOrEmpty(info.pwszProvName), info.dwProvType,
         info.dwFlags, info.dwKeySpec);
    for (const auto& parameter : std::span(info.rgProvParam, info.cProvParam))
      AddProvParam(parameter);
  });
}

void CPPEnrollKeyInfo::Fill(WString container, WString provider, DWORD type, DWORD flags,
                            DWORD keySpec) {
  containerName_ = std::move(container);
  providerName_ = std::move(provider);
  parameters_.clear();
  values_.clear();
  static_cast<CRYPT_KEY_PROV_INFO&>(*this) = {
      containerName_.data(), providerName_.data(), type, flags, 0, nullptr, keySpec};
}

void CPPEnrollKeyInfo::AddProvParam(const CRYPT_KEY_PROV_PARAM& parameter) {
  SecretBytes& value = values_.emplace_back(parameter.pbData, parameter.pbData + parameter.cbData);
  parameters_.push_back({parameter.dwParam, value.data(), parameter.cbData, parameter.dwFlags});
  cProvParam = Size(parameters_);
  rgProvParam = parameters_.data();
}

}  // namespace Dedidav::PKI::Enroll
