#include "host/browser_functions.h"

#include <cstdlib>
#include <set>
#include <utility>

#include "host/page.h"

namespace Dedidav::Host {
namespace {

// An identifier is the address of its name in here.
std::set<std::string, std::less<>> g_names;
std::optional<std::string> g_raisedException;

NPObject* CreateObject(NPP npp, NPClass* table) {
  NPObject* const object = table->allocate(npp, table);
  if (object != nullptr) *object = {table, 1};
  return object;
}

NPError GetValue(NPP npp, NPNVariable variable, void* value) {
  if (variable != NPNVWindowNPObject) return NPERR_GENERIC_ERROR;  // there is no native window
  *static_cast<NPObject**>(value) = Page::Of(npp).RetainWindow();
  return NPERR_NO_ERROR;
}

bool Invoke(NPP, NPObject* object, NPIdentifier name, const NPVariant* arguments,
            std::uint32_t count, NPVariant* result) {
  return object->_class->invoke(object, name, arguments, count, result);
}

bool InvokeDefault(NPP, NPObject* object, const NPVariant* arguments, std::uint32_t count,
                   NPVariant* result) {
  return object->_class->invokeDefault(object, arguments, count, result);
}

bool GetProperty(NPP, NPObject* object, NPIdentifier name, NPVariant* result) {
  return object->_class->getProperty(object, name, result);
}

bool Evaluate(NPP npp, NPObject*, NPString* script, NPVariant* result) {
  return Page::Of(npp).Evaluate({script->UTF8Characters, script->UTF8Length}, result);
}

void PostCall(NPP npp, void (*function)(void*), void* data) {
  Page::Of(npp).loop().Post([=] { function(data); });
}

NPNetscapeFuncs MakeTable() {
  NPNetscapeFuncs table{};
  table.size = sizeof table;
  table.version = NP_VERSION;
  table.uagent = [](NPP npp) { return Page::Of(npp).options().userAgent.c_str(); };
  table.memalloc = [](std::uint32_t size) { return std::malloc(size); };
  table.memfree = [](void* memory) { std::free(memory); };
  table.getvalue = GetValue;
  table.getstringidentifier = IdentifierOf;
  table.createobject = CreateObject;
  table.retainobject = RetainObject;
  table.releaseobject = ReleaseObject;
  table.invoke = Invoke;
  table.invokeDefault = InvokeDefault;
  table.evaluate = Evaluate;
  table.getproperty = GetProperty;
  table.releasevariantvalue = ReleaseVariant;
  table.setexception = [](NPObject*, const char* text) { g_raisedException = text; };
  table.pluginthreadasynccall = PostCall;
  return table;
}

}  // namespace

NPNetscapeFuncs& BrowserFunctions() {
  static NPNetscapeFuncs table = MakeTable();
  return table;
}

NPIdentifier IdentifierOf(const char* name) {
  auto entry = g_names.find(std::string_view(name));
  if (entry == g_names.end()) entry = g_names.emplace(name).first;
  return const_cast<char*>(entry->c_str());
}

const char* NameOf(NPIdentifier identifier) { return static_cast<const char*>(identifier); }

NPObject* RetainObject(NPObject* object) {
  ++object->referenceCount;
  return object;
}

void ReleaseObject(NPObject* object) {
  if (--object->referenceCount == 0) object->_class->deallocate(object);
}

void ReleaseVariant(NPVariant* value) {
  const NPVariant old = std::exchange(*value, {});
  if (old.type == NPVariantType_Object) ReleaseObject(old.value.objectValue);
  if (old.type == NPVariantType_String) {
    std::free(const_cast<char*>(old.value.stringValue.UTF8Characters));
  }
}

std::optional<std::string> TakeRaisedException() { return std::exchange(g_raisedException, {}); }

}  // namespace Dedidav::Host
