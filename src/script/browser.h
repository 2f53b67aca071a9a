// The gates through which the module calls the browser, and the owners of what the browser hands
// out. Only NPN_PluginThreadAsyncCall may be called from another thread than the browser's.
#pragma once

#include <npapi.h>

#include <span>
#include <string_view>

#include "base/handle.h"

namespace Dedidav {

// NPNetscapeFuncs: the module's copy of the browser's function table, written by NP_Initialize.
extern NPNetscapeFuncs g_browserFuncs;

using Arguments = std::span<const NPVariant>;

void* NPN_MemAlloc(std::uint32_t size);
const char* NPN_UserAgent(NPP npp);
NPError NPN_GetValue(NPP npp, NPNVariable variable, void* value);
NPIdentifier NPN_GetStringIdentifier(const char* name);
NPObject* NPN_CreateObject(NPP npp, NPClass* table);
NPObject* NPN_RetainObject(NPObject* object);
void NPN_ReleaseObject(NPObject* object);
void NPN_ReleaseVariantValue(NPVariant* value);
bool NPN_Invoke(NPP npp, NPObject* object, NPIdentifier method, Arguments arguments,
                NPVariant* result);
bool NPN_InvokeDefault(NPP npp, NPObject* function, Arguments arguments, NPVariant* result);
bool NPN_Evaluate(NPP npp, NPObject* object, std::string_view script, NPVariant* result);
bool NPN_GetProperty(NPP npp, NPObject* object, NPIdentifier property, NPVariant* result);
void NPN_SetException(NPObject* object, const char* text);
void NPN_PluginThreadAsyncCall(NPP npp, void (*function)(void*), void* data);

// One NPObject reference, released with NPN_ReleaseObject.
using ObjectRef = Handle<NPObject*, NPN_ReleaseObject>;

// An NPVariant that is ours to release: a String or Object in it goes with NPN_ReleaseVariantValue.
class OwnedVariant {
 public:
  OwnedVariant() = default;
  explicit OwnedVariant(const NPVariant& value) : value_(value) {}
  explicit OwnedVariant(ObjectRef object)
      : value_{NPVariantType_Object, {.objectValue = object.release()}} {}
  OwnedVariant(OwnedVariant&& other) noexcept : value_(other.release()) {}
  OwnedVariant& operator=(OwnedVariant&& other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~OwnedVariant() {
    if (value_.type >= NPVariantType_String) NPN_ReleaseVariantValue(&value_);
  }

  const NPVariant& get() const { return value_; }
  NPVariant release() { return std::exchange(value_, {}); }

  // Where a browser call is to put its result.
  NPVariant* put() {
    *this = {};
    return &value_;
  }

  // Null when the value is no object.
  NPObject* object() const {
    return value_.type == NPVariantType_Object ? value_.value.objectValue : nullptr;
  }

 private:
  NPVariant value_{};
};

// The page's window object. An embedding host may have none.
struct PageWindow {
  explicit PageWindow(NPP npp);

  ObjectRef object;
  NPError error;
};

// The browser's native window, or null.
HWND GetBrowserWindow(NPP npp);

// Makes the browser's window the parent of the dialogs of cryptographic providers, if it can.
void SetCspParentWindow(NPP npp);

}  // namespace Dedidav
