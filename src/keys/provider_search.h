// The installed cryptographic providers, and the search for one that fits a task.
#pragma once

#include <initializer_list>
#include <vector>

#include "base/crypt_calls.h"

namespace Dedidav {

struct ProviderEntry {
  DWORD type;
  WString name;
};

// In the system's order. A provider whose name cannot be read is left out.
std::vector<ProviderEntry> ListProviders();

// A walk over the installed providers.
class ProviderEnumerator {
 public:
  virtual ~ProviderEnumerator() = default;

  void Enumerate();

 private:
  // Answers whether to go on. An exception ends the walk and reaches its caller.
  virtual bool OnProvider(const WString& name, DWORD type) = 0;
};

// A verification context of a provider that lists all the algorithms, the default providers of
// all types being asked first. Throws NTE_BAD_ALGID when there is none.
CCryptProv FindProviderForAlgorithms(std::initializer_list<ALG_ID> algorithms);

inline CCryptProv FindProviderForAlgorithm(ALG_ID algorithm) {
  return FindProviderForAlgorithms({algorithm});
}

// Whether the context understands the parameters of gost_provider.h.
bool IsGostProvider(HCRYPTPROV provider);

inline WString GetContainerName(HCRYPTPROV provider) { return GetProvText(provider, PP_CONTAINER); }

inline WString GetUniqueContainerName(HCRYPTPROV provider) {
  return GetProvText(provider, PP_UNIQUE_CONTAINER);
}

}  // namespace Dedidav
