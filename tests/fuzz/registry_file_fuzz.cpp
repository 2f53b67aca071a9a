// user.reg or machine.reg as someone left it (the first byte chooses which): read as the module
// reads its settings and policy, and changed by saving the list of trusted sites.
#include "fuzz/fuzz_input.h"
#include "site/group_policy.h"
#include "site/trusted_sites.h"
#include "support/registry.h"
#include "system/profile.h"

using namespace Dedidav;
using namespace Dedidav::PKI::CAdES;

namespace {

const LPCWSTR kKeys[] = {
    WIDE("Software\\Dedidav\\Zavuzed"),
    WIDE("Software\\Policies\\Dedidav\\Zavuzed"),
    WIDE("Software\\Dedidav\\CAdES"),
    WIDE("Software\\Microsoft\\Cryptography"),
};

void Put(Platform::Scope scope, const char* file, ByteView content) {
  const Platform::LockedFolder folder{Platform::ProfileFolder(scope)};
  folder.Write(file, content);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteView input{data, size};
  const BYTE choice = Fuzz::TakeByte(input);
  const bool machine = choice & 1;
  Put(Platform::Scope::kUser, "user.reg", machine ? ByteView() : input);
  Put(Platform::Scope::kMachine, "machine.reg", machine ? input : ByteView());

  for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    for (const LPCWSTR key : kKeys) {
      Guard([&] { RegistryKey::Open(root, key).Values(); });
    }
  }
  IsSitesNotInListDisabled();
  Guard([&] { LoadPolicyTrustedSites(); });

  CPPCadesTrustedSites sites;
  WString added;
  if (machine || sites.Load() != S_OK || sites.Add(WIDE("https://added.test"), &added) != S_OK ||
      sites.Save() != S_OK) {
    return 0;
  }
  // A change keeps what the file held, and is itself kept.
  CPPCadesTrustedSites saved;
  if (saved.Load() != S_OK || !saved.MatchesSite(WIDE("https://added.test"))) __builtin_trap();
  return 0;
}
