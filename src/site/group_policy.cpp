#include "site/group_policy.h"

#include "support/registry.h"
#include "support/trace.h"

namespace Dedidav {
namespace PKI {
namespace {

// A policy that is a list of texts: the values of the subkey `name`, switched on by "<name>Set".
class CGPStrings {
 public:
  explicit CGPStrings(std::string name) : name_(std::move(name)) {}

  // The machine's switch decides, whether it is on or off; only without one does the user's.
  std::set<WString> Load(const RegistryKey& machine, const RegistryKey& user) const {
    for (const auto& [key, owner] : {std::pair{&machine, "LM"}, std::pair{&user, "CU"}}) {
      if (!*key) continue;
      TRACE(kTraceDetail, "Loading policy \"%s\" (%s)...\n", name_.c_str(), owner);
      if (const std::optional<DWORD> enabled = key->ReadDword(ToWide(name_ + "Set").c_str())) {
        return *enabled != 0 ? LoadGPStrings(*key) : std::set<WString>();
      }
    }
    return {};
  }

 private:
  RegistryKey OpenList(const RegistryKey& policy) const {
    try {
      return RegistryKey::Open(policy.get(), ToWide(name_).c_str(),
                               KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS);
    } catch (const CAtlException& error) {
      TRACE(kTraceDetail, "Loading policy \"%s\" failed (0x%.8X).\n", name_.c_str(),
            static_cast<unsigned>(HRESULT_CODE(error.code())));
      throw;
    }
  }

  std::set<WString> LoadGPStrings(const RegistryKey& policy) const {
    std::set<WString> texts;
    for (const RegistryValue& value : OpenList(policy).Values()) {
      if (const auto text = value.type == REG_SZ ? value.AsText() : std::nullopt) {
        texts.insert(*text);
        TRACE(kTraceDetail, "Loading policy value succeeded (%s).\n", ToNarrow(*text).c_str());
      }
    }
    return texts;
  }

  std::string name_;
};

}  // namespace
}  // namespace PKI

namespace {

RegistryKey OpenPolicy(HKEY root) {
  return RegistryKey::Open(root, WIDE("Software\\Policies\\Dedidav\\Zavuzed"));
}

}  // namespace

bool IsSitesNotInListDisabled() {
  const auto isSetUnder = [](HKEY root) {
    return OpenPolicy(root).ReadDword(WIDE("DisableSitesNotInList")).value_or(0) != 0;
  };
  return isSetUnder(HKEY_LOCAL_MACHINE) || isSetUnder(HKEY_CURRENT_USER);
}

std::set<WString> LoadPolicyTrustedSites() {
  return PKI::CGPStrings("TrustedSites")
      .Load(OpenPolicy(HKEY_LOCAL_MACHINE), OpenPolicy(HKEY_CURRENT_USER));
}

}  // namespace Dedidav
