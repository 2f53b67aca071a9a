/*
 * Keeps the process-wide list of providers, which starts with the software ones and grows at the
 * front. Lookups work on a copy of the list, so the mutex is never held while a provider is being
 * compared or used.
 */
#include <mutex>

#include "provider/provider.h"
#include "provider/software/software_provider.h"

namespace Dedidav::Platform {
namespace {

struct ProviderList {
  std::mutex mutex;
  std::vector<std::shared_ptr<Provider>> providers = MakeSoftwareProviders();
};

// Built on first use, so a static initialiser in another source can install a provider whatever
// the order of initialisation.
ProviderList& TheProviders() {
  static ProviderList list;
  return list;
}

}  // namespace

Bytes TextParam(std::string_view text) {
  // The terminating zero is part of the value: "abc" gives 4 bytes.
  Bytes value = ToBytes(AsBytes(text));
  value.push_back(0);
  return value;
}

void InstallProvider(std::shared_ptr<Provider> provider) {
  ProviderList& list = TheProviders();
  const std::lock_guard lock(list.mutex);
  list.providers.insert(list.providers.begin(), std::move(provider));
}

std::vector<std::shared_ptr<Provider>> InstalledProviders() {
  ProviderList& list = TheProviders();
  const std::lock_guard lock(list.mutex);
  return list.providers;
}

std::shared_ptr<Provider> FindProvider(WStringView name, DWORD type) {
  for (const auto& provider : InstalledProviders()) {
    // Without a name, the first provider of the type wins. With one, the name alone selects, and a
    // different type is then an error, not a reason to search on.
    if (name.empty() ? provider->type() != type : provider->name() != name) continue;
    Require(provider->type() == type, NTE_PROV_TYPE_NO_MATCH);
    return provider;
  }
  Throw(name.empty() ? NTE_PROV_TYPE_NOT_DEF : NTE_KEYSET_NOT_DEF);
}

}  // namespace Dedidav::Platform
