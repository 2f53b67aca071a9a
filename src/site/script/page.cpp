#include "site/script/page.h"

#include "script/conversions.h"
#include "script/error_path.h"
#include "support/resources.h"

namespace Dedidav {
namespace {

[[noreturn]] void RefuseForWindow(const PageWindow& window) {
  throw ScriptRefusal{Format(LoadText(IDS_NO_OBJECT).c_str(), "window", window.error)};
}

[[noreturn]] void RefuseForProperty(const char* name) {
  throw ScriptRefusal{Format(LoadText(IDS_NO_PROPERTY).c_str(), name)};
}

// Void when it cannot be read.
OwnedVariant PropertyOf(NPP npp, NPObject* object, const char* name) {
  OwnedVariant value;
  if (!NPN_GetProperty(npp, object, NPN_GetStringIdentifier(name), value.put())) return {};
  return value;
}

bool IsString(const OwnedVariant& value) { return value.get().type == NPVariantType_String; }

OwnedVariant StringPropertyOf(NPP npp, NPObject* object, const char* name, const char* fullName) {
  OwnedVariant value = PropertyOf(npp, object, name);
  if (!IsString(value)) RefuseForProperty(fullName);
  return value;
}

// A page can redefine document.URL, but not location, so that one comes first.
OwnedVariant AddressFromWindow(NPP npp, NPObject* window) {
  if (const OwnedVariant location = PropertyOf(npp, window, "location"); location.object()) {
    return StringPropertyOf(npp, location.object(), "href", "location.href");
  }
  const OwnedVariant document = PropertyOf(npp, window, "document");
  if (!document.object()) RefuseForProperty("window.document");
  return StringPropertyOf(npp, document.object(), "URL", "document.URL");
}

OwnedVariant AddressFromHost(NPP npp, const PageWindow& window) {
  for (const char* script : {"result = window.location.href", "result = window.document.URL"}) {
    OwnedVariant address;
    if (NPN_Evaluate(npp, nullptr, script, address.put()) && IsString(address)) return address;
  }
  RefuseForWindow(window);
}

}  // namespace

OwnedVariant EvaluateInPage(NPP npp, std::string_view script) {
  const PageWindow window(npp);
  OwnedVariant result;
  if (!NPN_Evaluate(npp, window.object.get(), script, result.put())) RefuseForWindow(window);
  return result;
}

bool EvaluatesToTrue(NPP npp, std::string_view script) {
  const OwnedVariant result = EvaluateInPage(npp, script);
  return result.get().type == NPVariantType_Bool && result.get().value.boolValue;
}

WString GetPageAddress(NPP npp) {
  const PageWindow window(npp);
  const OwnedVariant address =
      window.object ? AddressFromWindow(npp, window.object.get()) : AddressFromHost(npp, window);
  return ToWide(NPVariantToString(address.get()));
}

}  // namespace Dedidav
