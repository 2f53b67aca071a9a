#include "script/browser.h"

#include "base/bytes.h"

namespace Dedidav {

NPNetscapeFuncs g_browserFuncs;

void* NPN_MemAlloc(std::uint32_t size) { return g_browserFuncs.memalloc(size); }

const char* NPN_UserAgent(NPP npp) { return g_browserFuncs.uagent(npp); }

NPError NPN_GetValue(NPP npp, NPNVariable variable, void* value) {
  return g_browserFuncs.getvalue(npp, variable, value);
}

NPIdentifier NPN_GetStringIdentifier(const char* name) {
  return g_browserFuncs.getstringidentifier(name);
}

NPObject* NPN_CreateObject(NPP npp, NPClass* table) {
  return g_browserFuncs.createobject(npp, table);
}

NPObject* NPN_RetainObject(NPObject* object) { return g_browserFuncs.retainobject(object); }

void NPN_ReleaseObject(NPObject* object) { g_browserFuncs.releaseobject(object); }

void NPN_ReleaseVariantValue(NPVariant* value) { g_browserFuncs.releasevariantvalue(value); }

bool NPN_Invoke(NPP npp, NPObject* object, NPIdentifier method, Arguments arguments,
                NPVariant* result) {
  return g_browserFuncs.invoke(npp, object, method, arguments.data(), Size(arguments), result);
}

bool NPN_InvokeDefault(NPP npp, NPObject* function, Arguments arguments, NPVariant* result) {
  return g_browserFuncs.invokeDefault(npp, function, arguments.data(), Size(arguments), result);
}

bool NPN_Evaluate(NPP npp, NPObject* object, std::string_view script, NPVariant* result) {
  NPString text{script.data(), Size(script)};
  return g_browserFuncs.evaluate(npp, object, &text, result);
}

bool NPN_GetProperty(NPP npp, NPObject* object, NPIdentifier property, NPVariant* result) {
  return g_browserFuncs.getproperty(npp, object, property, result);
}

void NPN_SetException(NPObject* object, const char* text) {
  g_browserFuncs.setexception(object, text);
}

void NPN_PluginThreadAsyncCall(NPP npp, void (*function)(void*), void* data) {
  g_browserFuncs.pluginthreadasynccall(npp, function, data);
}

PageWindow::PageWindow(NPP npp) {
  NPObject* window = nullptr;
  error = NPN_GetValue(npp, NPNVWindowNPObject, &window);
  if (error == NPERR_NO_ERROR) object.reset(window);
}

HWND GetBrowserWindow(NPP npp) {
  HWND window = nullptr;
  return NPN_GetValue(npp, NPNVnetscapeWindow, &window) == NPERR_NO_ERROR ? window : nullptr;
}

void SetCspParentWindow(NPP npp) {
  if (const HWND window = GetBrowserWindow(npp)) {
    const LastErrorKeeper keeper;
    CryptSetProvParam(0, PP_CLIENT_HWND, BytesOf(window).data(), 0);
  }
}

}  // namespace Dedidav
