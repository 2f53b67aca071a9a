#pragma once

#include <vector>

#include "base/bytes.h"
#include "base/text.h"

namespace Dedidav::PKI::Enroll {

// Where a private key is: a CRYPT_KEY_PROV_INFO that owns everything it points to.
class CPPEnrollKeyInfo : public CRYPT_KEY_PROV_INFO {
 public:
  CPPEnrollKeyInfo() : CRYPT_KEY_PROV_INFO{} {}
  CPPEnrollKeyInfo(const CPPEnrollKeyInfo&) = delete;
  CPPEnrollKeyInfo& operator=(const CPPEnrollKeyInfo&) = delete;

  bool IsEmpty() const { return pwszContainerName == nullptr; }

  // A `keySpec` of 0 is taken from the key, and `flags` of 0 from the provider.
  HRESULT FillFromProvider(HCRYPTPROV provider, HCRYPTKEY key, DWORD keySpec, DWORD flags);

  HRESULT Assign(const CRYPT_KEY_PROV_INFO& info);

 private:
  void Fill(WString container, WString provider, DWORD type, DWORD flags, DWORD keySpec);
  void AddProvParam(const CRYPT_KEY_PROV_PARAM& parameter);

  WString containerName_;
  WString providerName_;
  std::vector<CRYPT_KEY_PROV_PARAM> parameters_;
  std::vector<SecretBytes> values_;  // a parameter may be a PIN
};

}  // namespace Dedidav::PKI::Enroll
