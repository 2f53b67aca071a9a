#include "plugin/root_object.h"

#include "plugin/object_factory.h"
#include "script/conversions.h"
#include "script/error_path.h"
#include "site/script/approval.h"
#include "site/script/internal_provider.h"

namespace Dedidav {
namespace {

// The two objects that a page gets without its site being approved.
constexpr std::string_view kAboutProgId = "zidariz.about";
constexpr std::string_view kConfigurationProgId = "zidariz.pluginconfiguration";

}  // namespace

ScriptableClass g_npClassRoot;

bool RootScriptableObject::HasMethod(NPIdentifier name) {
  return name == createObject_ || name == getLastError_;
}

bool RootScriptableObject::Invoke(NPIdentifier name, Arguments arguments, OwnedVariant& result) {
  if (name == getLastError_) {
    result = StringToNPVariant(g_lastErrorText);
    return true;
  }
  Require(name == createObject_ && arguments.size() == 1, E_INVALIDARG);
  result = OwnedVariant(CreateObject(NPVariantToString(arguments[0])));
  return true;
}

ObjectRef RootScriptableObject::CreateObject(std::string_view name) const {
  const std::string progId = ToLowerAscii(name);
  EnsureInternalCsp(npp());
  if (progId == kConfigurationProgId) {
    CheckConfigurationPage(npp());
  } else if (progId != kAboutProgId) {
    CheckSiteApproved(npp());
  }
  return comMode_ ? CreateDispatchObject(npp(), progId) : CreateNativeObject(npp(), progId);
}

}  // namespace Dedidav
