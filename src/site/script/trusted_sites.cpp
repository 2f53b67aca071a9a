#include "site/trusted_sites.h"

#include "script/binding.h"
#include "site/script/classes.h"

namespace Dedidav::PKI::CAdES {
namespace {

class TrustedSitesWrapper : public ScriptableWrapper<CPPCadesTrustedSites> {
 public:
  using ScriptableWrapper::ScriptableWrapper;

  bool Save() {
    CheckHr(impl().Save());
    return true;
  }

  bool Remove(DWORD index) {
    CheckHr(impl().Remove(index));
    return true;
  }
};

}  // namespace

void RegisterTrustedSitesMembers(ScriptableClass& table) {
  using Sites = CPPCadesTrustedSites;
  Members<TrustedSitesWrapper>(table)
      .Method<&TrustedSitesWrapper::Save>("Save")
      .Method<&Sites::Add>("Add")
      .Method<&TrustedSitesWrapper::Remove>("Remove")
      .Method<&Sites::get_Item>("Item")
      .ReadOnly<&Sites::get_Count>("Count");
}

}  // namespace Dedidav::PKI::CAdES
