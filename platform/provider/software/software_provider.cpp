/*
 * Turns the flags and container name of an acquire or delete call into a SoftwareContext or a
 * change to a container file. Both operations strip the common flags to find the one action asked
 * for, then use Locate to check the name and the filters before a file is touched. The table of
 * identities supplies one provider object per name and also the default name of each type.
 */
#include "provider/software/software_provider.h"

#include "provider/software/filters.h"
#include "provider/software/reader.h"
#include "provider/software/software_context.h"

namespace Dedidav::Platform {
namespace {

struct Identity {
  DWORD type;
  WStringView name;
};

// The RSA providers have the names that pages and key links know from Windows.
constexpr Identity kIdentities[] = {
    {PROV_GOST_2001, u"Dedidav GOST R 34.10-2001 Cryptographic Provider"},
    {PROV_GOST_2012_256, u"Dedidav GOST R 34.10-2012 256-bit Cryptographic Provider"},
    {PROV_GOST_2012_512, u"Dedidav GOST R 34.10-2012 512-bit Cryptographic Provider"},
    {PROV_RSA_FULL, MS_STRONG_PROV_W},
    {PROV_RSA_FULL, MS_DEF_PROV_W},
    {PROV_RSA_AES, MS_ENH_RSA_AES_PROV_W},
};

// A key link's own flag arrives with the others, and with one reader there is nothing to choose.
constexpr DWORD kCommonFlags =
    CRYPT_MACHINE_KEYSET | CRYPT_SILENT | CERT_SET_KEY_PROV_HANDLE_PROP_ID | CRYPT_CHOOSE_READER;

class SoftwareProvider : public Provider {
 public:
  using Provider::Provider;

  std::shared_ptr<Context> Acquire(const std::string& name, DWORD flags) override {
    // What is left must be exactly one action or none. An unknown flag therefore stays in the
    // value, matches no action and gives NTE_BAD_FLAGS.
    const DWORD action = flags & ~kCommonFlags;
    if (action == CRYPT_VERIFYCONTEXT) {
      Require(name.empty(), NTE_BAD_FLAGS);
      return std::make_shared<SoftwareContext>(type(), KeySetOf(flags), nullptr);
    }
    Require(action == 0 || action == CRYPT_NEWKEYSET, NTE_BAD_FLAGS);
    const ContainerFile file = Locate(name, flags);
    if (action == CRYPT_NEWKEYSET) {
      file.Create({});
    } else {
      // Loaded for the check alone, so that a container that cannot be read fails at acquisition
      // and not at the first use of a key.
      file.Load();
    }
    return std::make_shared<SoftwareContext>(
        type(), KeySetOf(flags),
        std::make_shared<OpenContainer>(file, (flags & CRYPT_SILENT) != 0));
  }

  void Delete(const std::string& name, DWORD flags) override {
    Require((flags & ~kCommonFlags) == CRYPT_DELETEKEYSET, NTE_BAD_FLAGS);
    Locate(name, flags).Remove();
    // Parsed private keys are held apart from the file, so removing the file alone would leave
    // them behind.
    ForgetParsedPrivateKeys();
  }

 private:
  KeySet KeySetOf(DWORD flags) const {
    return {FamilyOf(type()), (flags & CRYPT_MACHINE_KEYSET) != 0};
  }

  ContainerFile Locate(const std::string& name, DWORD flags) const {
    const std::string_view shortName = ShortContainerName(name);
    const bool reachable =
        !shortName.empty() && (!IsGostProviderType(type()) || FiltersAdmitDisk());
    // An unusable name and a disk shut out by the filters give the same error, which depends on
    // whether a container was to be created or found.
    Require(reachable, (flags & CRYPT_NEWKEYSET) != 0 ? NTE_BAD_KEYSET_PARAM : NTE_BAD_KEYSET);
    return {KeySetOf(flags), shortName};
  }
};

}  // namespace

std::vector<std::shared_ptr<Provider>> MakeSoftwareProviders() {
  std::vector<std::shared_ptr<Provider>> providers;
  for (const auto& [type, name] : kIdentities) {
    providers.push_back(std::make_shared<SoftwareProvider>(name, type));
  }
  return providers;
}

WString SoftwareProviderName(DWORD type) {
  // The first entry of a type wins, so the order of the table matters: PROV_RSA_FULL gives
  // MS_STRONG_PROV_W, not MS_DEF_PROV_W. The type must be one that the table lists.
  return WString(std::ranges::find(kIdentities, type, &Identity::type)->name);
}

}  // namespace Dedidav::Platform
