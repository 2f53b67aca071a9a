#include "script/binding.h"
#include "site/group_policy.h"
#include "site/script/classes.h"
#include "site/trusted_sites.h"

namespace Dedidav::PKI::CAdES {
namespace {

// The root object gives it to the settings page only.
class PluginConfigurationWrapper : public MappedScriptableObject {
 public:
  using MappedScriptableObject::MappedScriptableObject;

  WString get_TrustedSitesGroupPolicy() {
    WString joined;
    for (const WString& pattern : LoadPolicyTrustedSites()) joined += pattern + WIDE(";");
    if (!joined.empty()) joined.pop_back();
    return joined;
  }

  bool get_IsUntrustedSitesDisabled() { return IsSitesNotInListDisabled(); }
};

}  // namespace

void RegisterPluginConfigurationMembers(ScriptableClass& table) {
  using Wrapper = PluginConfigurationWrapper;
  Members<Wrapper>(table)
      .ReadOnly<&CreateTrustedSites>("TrustedSites")
      .ReadOnly<&Wrapper::get_TrustedSitesGroupPolicy>("TrustedSitesGroupPolicy")
      .ReadOnly<&Wrapper::get_IsUntrustedSitesDisabled>("IsUntrustedSitesDisabled");
}

}  // namespace Dedidav::PKI::CAdES
