/*
 * Provides the table of functions through which the module calls the browser, and the reference
 * counting and identifiers that the bridge shares with it. Most entries are wrapped in
 * OnPageThread, which compares the caller with the thread that built the table. Calls that concern
 * a page find it through the NPP; calls on an object go straight to its class's table. An
 * exception that the module raises waits in g_raisedException until the bridge takes it.
 */
#include "host/browser_functions.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>
#include <utility>

#include "host/page.h"

namespace Dedidav::Host {
namespace {

// An NPIdentifier is the address of its name in here, so that one name always gives one identifier.
std::set<std::string, std::less<>> g_names;
// Holds one exception only: a second one raised before it is taken replaces the first.
std::optional<std::string> g_raisedException;

// A browser lets a module call it from the page's thread only, but for memory and posted calls. A
// module that breaks this would crash a browser now and then, so here it ends the page at once.
std::thread::id g_pageThread;

// The function is a template argument, so each instance is a plain function whose address fits a
// slot of the C table.
template <auto Function, class Result, class... Parameters>
Result OnPageThread(Parameters... arguments) {
  if (std::this_thread::get_id() != g_pageThread) {
    std::fputs("The module called the browser from a thread other than the page's\n", stderr);
    std::abort();
  }
  return Function(arguments...);
}

// The parameter serves only to deduce the signature; its value is not used.
template <auto Function, class Result, class... Parameters>
constexpr auto CheckThread(Result (*)(Parameters...)) {
  return &OnPageThread<Function, Result, Parameters...>;
}

template <auto Function>
constexpr auto kPageThreadOnly = CheckThread<Function>(Function);

NPObject* CreateObject(NPP npp, NPClass* table) {
  NPObject* const object = table->allocate(npp, table);
  // Writes just the NPObject header of what may be a larger object of the module's. The count of 1
  // is the caller's reference.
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
  // The task holds copies of both pointers and runs later, from the page's loop.
  Page::Of(npp).loop().Post([=] { function(data); });
}

const char* UserAgent(NPP npp) { return Page::Of(npp).options().userAgent.c_str(); }

void SetException(NPObject*, const char* text) { g_raisedException = text; }

NPNetscapeFuncs MakeTable() {
  // The table is built on the first call of BrowserFunctions, so the page's thread must be the one
  // to make that call.
  g_pageThread = std::this_thread::get_id();
  NPNetscapeFuncs table{};
  table.size = sizeof table;
  table.version = NP_VERSION;
  table.memalloc = [](std::uint32_t size) { return std::malloc(size); };
  table.memfree = [](void* memory) { std::free(memory); };
  table.pluginthreadasynccall = PostCall;
  table.uagent = kPageThreadOnly<UserAgent>;
  table.getvalue = kPageThreadOnly<GetValue>;
  table.getstringidentifier = kPageThreadOnly<IdentifierOf>;
  table.createobject = kPageThreadOnly<CreateObject>;
  table.retainobject = kPageThreadOnly<RetainObject>;
  table.releaseobject = kPageThreadOnly<ReleaseObject>;
  table.invoke = kPageThreadOnly<Invoke>;
  table.invokeDefault = kPageThreadOnly<InvokeDefault>;
  table.evaluate = kPageThreadOnly<Evaluate>;
  table.getproperty = kPageThreadOnly<GetProperty>;
  table.releasevariantvalue = kPageThreadOnly<ReleaseVariant>;
  table.setexception = kPageThreadOnly<SetException>;
  return table;
}

}  // namespace

NPNetscapeFuncs& BrowserFunctions() {
  static NPNetscapeFuncs table = MakeTable();
  return table;
}

NPIdentifier IdentifierOf(const char* name) {
  // The elements of a set never move and no name is erased, so the address stays good while others
  // are added. Asking for "value" twice, from different buffers, gives one pointer.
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
  // The object may be gone after this. For a ScriptObject, deallocate also removes the stash
  // entry.
  if (--object->referenceCount == 0) object->_class->deallocate(object);
}

void ReleaseVariant(NPVariant* value) {
  // The variant is made Void before anything is released, so releasing it again does nothing. A
  // string in it must come from malloc; borrowed text must not be passed here.
  const NPVariant old = std::exchange(*value, {});
  if (old.type == NPVariantType_Object) ReleaseObject(old.value.objectValue);
  if (old.type == NPVariantType_String) {
    std::free(const_cast<char*>(old.value.stringValue.UTF8Characters));
  }
}

std::optional<std::string> TakeRaisedException() { return std::exchange(g_raisedException, {}); }

}  // namespace Dedidav::Host
