// The installed cryptographic providers, and the search for one that fits a task.
#pragma once

#include <functional>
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

// Hands each algorithm of the provider to `visit`, in the provider's order. Throws when the list
// cannot be read to its end, after the algorithms that were read.
void EnumAlgorithms(HCRYPTPROV provider, const std::function<void(const PROV_ENUMALGS_EX&)>& visit);
bool ProviderSupportsAlgorithms(HCRYPTPROV provider, std::initializer_list<ALG_ID> algorithms);

inline bool ProviderSupportsAlgorithm(HCRYPTPROV provider, ALG_ID algorithm) {
  return ProviderSupportsAlgorithms(provider, {algorithm});
}

// A verification context of a provider that lists all the algorithms, the default providers of
// all types being asked first. Throws NTE_BAD_ALGID when there is none.
CCryptProv FindProviderForAlgorithms(std::initializer_list<ALG_ID> algorithms);

inline CCryptProv FindProviderForAlgorithm(ALG_ID algorithm) {
  return FindProviderForAlgorithms({algorithm});
}

// A context of the same key container that makes hashes of `algorithm`: `provider` itself when it
// does. On Windows the RSA providers of type PROV_RSA_FULL make no SHA-2 hash, and a PFX file that
// names no provider leaves its key with one of them; a provider of type PROV_RSA_AES reaches the
// same containers and has SHA-2, so such a container is opened again through it.
CCryptProv ProviderForHash(CCryptProv provider, ALG_ID algorithm);

// Whether the context understands the parameters of gost_provider.h.
bool IsGostProvider(HCRYPTPROV provider);

inline WString GetContainerName(HCRYPTPROV provider) { return GetProvText(provider, PP_CONTAINER); }

inline WString GetUniqueContainerName(HCRYPTPROV provider) {
  return GetProvText(provider, PP_UNIQUE_CONTAINER);
}

}  // namespace Dedidav
