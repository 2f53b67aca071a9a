/*
 * Ties each plug-in element of a page to a PluginInstance, whose address NPP_New leaves in pdata
 * and which NPP_Destroy deletes. Between the two, the other functions get back to it through
 * PluginInstance::Of. The page's script reaches the plug-in through the root object, which
 * NPP_GetValue hands out.
 */
#include "plugin/instance.h"

#include <new>
#include <string_view>

#include "plugin/root_object.h"
#include "script/error_path.h"

namespace Dedidav {
namespace {

constexpr std::string_view kComModeMimeType = "application/x-zidariz";
constexpr const char* kName = "Dedidav Zavuzed";
constexpr const char* kDescription = "<a>Dedidav</a> CMS Advanced Electronic Signature plugin";

class PluginInstance {
 public:
  PluginInstance(NPP instance, bool comMode) : instance_(instance), comMode_(comMode) {}

  // Null when the browser has passed no instance, or one that is not ours.
  static PluginInstance* Of(NPP npp) {
    return npp == nullptr ? nullptr : static_cast<PluginInstance*>(npp->pdata);
  }

  // The root object, retained for the caller; null when it cannot be made.
  NPObject* GetScriptableObject() {
    // Made at the first request and kept for later ones. A failure leaves root_ empty, so the next
    // request tries again.
    if (!root_) {
      Guard([&] {
        root_ = Publish(std::make_unique<RootScriptableObject>(instance_, comMode_), g_npClassRoot);
      });
    }
    return root_ ? NPN_RetainObject(root_.get()) : nullptr;
  }

 private:
  NPP instance_;
  bool comMode_;
  ObjectRef root_;
};

void AdaptToBrowser(NPP npp) {
  const char* const agent = NPN_UserAgent(npp);
  if (agent != nullptr && std::string_view(agent).find("Firefox") != std::string_view::npos) {
    g_returnValueAfterException = false;
  }
  SetCspParentWindow(npp);
}

// T must be exactly the type that NPAPI sets for the variable, since out carries none: hence
// NPBool{true} and not a plain true.
template <class T>
NPError Give(void* out, T value) {
  *static_cast<T*>(out) = value;
  return NPERR_NO_ERROR;
}

}  // namespace

NPError NPP_New(NPMIMEType type, NPP npp, std::uint16_t, std::int16_t, char**, char**,
                NPSavedData*) {
  if (npp == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  // Plain new could throw through the browser's C interface; nothrow gives null, which becomes an
  // error code.
  npp->pdata = new (std::nothrow) PluginInstance(npp, type != nullptr && type == kComModeMimeType);
  return npp->pdata != nullptr ? NPERR_NO_ERROR : NPERR_OUT_OF_MEMORY_ERROR;
}

NPError NPP_Destroy(NPP npp, NPSavedData**) {
  if (npp == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  delete PluginInstance::Of(npp);
  // Makes a later call with this handle find no instance, rather than a deleted one.
  npp->pdata = nullptr;
  return NPERR_NO_ERROR;
}

// The plug-in draws nothing, so it has no use for the window.
NPError NPP_SetWindow(NPP npp, NPWindow* window) {
  if (npp == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  return window != nullptr && PluginInstance::Of(npp) ? NPERR_NO_ERROR : NPERR_GENERIC_ERROR;
}

// The name, description and XEmbed answers need no instance, as NP_GetValue on Unix passes a null
// npp. A request for the scriptable object without an instance ends in the error at the bottom.
NPError NPP_GetValue(NPP npp, NPPVariable variable, void* value) {
  switch (variable) {
    case NPPVpluginNameString:
      return Give(value, kName);
    case NPPVpluginDescriptionString:
      return Give(value, kDescription);
    case NPPVpluginNeedsXEmbed:
      return Give(value, NPBool{true});
    case NPPVpluginScriptableNPObject:
      if (PluginInstance* const instance = PluginInstance::Of(npp)) {
        AdaptToBrowser(npp);
        return Give(value, instance->GetScriptableObject());
      }
  }
  return NPERR_GENERIC_ERROR;
}

}  // namespace Dedidav
