#pragma once

#include "script/scriptable_object.h"

namespace Dedidav {

extern ScriptableClass g_npClassRoot;

// The scriptable NPObject of the plug-in instance itself (NPPVpluginScriptableNPObject), with the
// methods CreateObject and getLastError.
class RootScriptableObject : public ScriptableObject {
 public:
  RootScriptableObject(NPP npp, bool comMode) : ScriptableObject(npp), comMode_(comMode) {}

  bool HasMethod(NPIdentifier name) override;
  bool Invoke(NPIdentifier name, Arguments arguments, OwnedVariant& result) override;

 private:
  ObjectRef CreateObject(std::string_view name) const;

  bool comMode_;
  NPIdentifier createObject_ = NPN_GetStringIdentifier("CreateObject");
  NPIdentifier getLastError_ = NPN_GetStringIdentifier("getLastError");
};

}  // namespace Dedidav
