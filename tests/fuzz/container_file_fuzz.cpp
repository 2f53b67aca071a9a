// A key container file of the profile, as a copied or damaged profile may hold it: listed, then
// opened through the provider, whose keys are read and used to sign. The first byte chooses the
// family of providers.
#include "base/crypt_handles.h"
#include "base/sized_call.h"
#include "fuzz/fuzz_input.h"
#include "gost_provider.h"
#include "provider/software/algorithms.h"
#include "provider/software/container.h"
#include "provider/software/container_file.h"
#include "system/profile.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

struct Kind {
  const char* folder;
  DWORD providerType;
  ALG_ID hash;
};

constexpr Kind kKinds[] = {
    {"containers/gost", PROV_GOST_2012_256, CALG_GOST_HASH_2012_256},
    {"containers/rsa", PROV_RSA_AES, CALG_SHA_256},
};

void UseKeys(const std::string& name, const Kind& kind) {
  CCryptProv provider;
  Check(CryptAcquireContextW(provider.put(), ToWide(name).c_str(), nullptr, kind.providerType,
                             CRYPT_SILENT));
  for (const DWORD keySpec : {AT_KEYEXCHANGE, AT_SIGNATURE}) {
    Guard([&] {
      CCryptKey key;
      Check(CryptGetUserKey(provider.get(), keySpec, key.put()));
      CCryptHash hash;
      Check(CryptCreateHash(provider.get(), kind.hash, 0, 0, hash.put()));
      Check(CryptHashData(hash.get(), reinterpret_cast<const BYTE*>("data"), 4, 0));
      Query([&](BYTE* signature, DWORD* size) {
        return CryptSignHashW(hash.get(), keySpec, nullptr, 0, signature, size);
      });
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteView input{data, size};
  const Kind& kind = kKinds[Fuzz::TakeByte(input) & 1];
  std::string file = "damaged";
  Guard([&] { file = FileNameFor(DecodeContainer(input).name); });

  const ProfileFolder folder(Scope::kUser, kind.folder);
  LockedFolder(folder).Write(file, input);
  for (const std::string& name : ListContainers({FamilyOf(kind.providerType), false})) {
    Guard([&] { UseKeys(name, kind); });
  }
  LockedFolder(folder).Remove(file);
  return 0;
}
