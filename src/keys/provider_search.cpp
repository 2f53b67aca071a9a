#include "keys/provider_search.h"

#include <gost_provider.h>

#include "support/machine.h"

namespace Dedidav {
namespace {

// Ends a walk on a system that fails at every index without ever reporting the end.
constexpr DWORD kMostProviders = 1024;

class ProviderTypeEnumerator {
 public:
  // The next type; nothing at the end, or when the list cannot be read any further.
  std::optional<DWORD> Next() {
    DWORD type = 0;
    DWORD nameSize = 0;
    if (!CryptEnumProviderTypesA(index_++, nullptr, 0, &type, nullptr, &nameSize)) return {};
    return type;
  }

 private:
  DWORD index_ = 0;
};

// Empty when the provider lacks one of the algorithms.
CCryptProv OpenIfAble(DWORD type, const WString& name, std::initializer_list<ALG_ID> algorithms) {
  CCryptProv provider = AcquireVerifyContext(type, name);
  if (!ProviderSupportsAlgorithms(provider.get(), algorithms)) provider.reset();
  return provider;
}

}  // namespace

std::vector<ProviderEntry> ListProviders() {
  std::vector<ProviderEntry> providers;
  for (DWORD index = 0; index < kMostProviders; ++index) {
    const auto list = [&] {
      DWORD type = 0;
      const auto name = QueryRecord<WCHAR>([&](WCHAR* text, DWORD* size) {
        return CryptEnumProvidersW(index, nullptr, 0, &type, text, size);
      });
      providers.push_back({type, name.get()});
    };
    const HRESULT result = Attempt(list).result();
    if (result == HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS)) break;
  }
  return providers;
}

void ProviderEnumerator::Enumerate() {
  for (const auto& [type, name] : ListProviders()) {
    if (!OnProvider(name, type)) return;
  }
}

CCryptProv FindProviderForAlgorithms(std::initializer_list<ALG_ID> algorithms) {
  Require(!std::ranges::count(algorithms, ALG_ID{0}), NTE_BAD_ALGID);
  CCryptProv provider;
  for (ProviderTypeEnumerator types; const auto type = types.Next();) {
    // A broken default is passed over.
    Attempt([&] { provider = OpenIfAble(*type, {}, algorithms); });
    if (provider) return provider;
  }
  for (const auto& [type, name] : ListProviders()) {
    provider = OpenIfAble(type, name, algorithms);
    if (provider) return provider;
  }
  Throw(NTE_BAD_ALGID);
}

bool IsGostProvider(HCRYPTPROV provider) {
  if (IsVistaOrLater() && NCryptIsKeyHandle(provider)) return false;
  DWORD size = 0;
  return CryptGetProvParam(provider, PP_BUILD_INFO, nullptr, &size, 0) &&
         size == sizeof(GOST_BUILD_INFO);
}

}  // namespace Dedidav
