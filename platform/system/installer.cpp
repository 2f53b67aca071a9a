// The installer's records: whoever installs a product writes them into the machine's registry.

#include <msi.h>

#include "build_settings.h"
#include "system/registry_file.h"
#include "system/status.h"
#include "system/text_answer.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

// Below it a key for each product holds its properties, and one for each component holds, under
// the code of each product that has installed it, the path.
constexpr WStringView kInstallerKey = WIDE("SOFTWARE\\Dedidav\\Installer\\");
constexpr LPCWSTR kProducts = WIDE("Products\\");
constexpr LPCWSTR kComponents = WIDE("Components\\");

constexpr DWORD kProductCodeCapacity = 39;
constexpr LPCWSTR kVersionString = WIDE("VersionString");

std::optional<std::vector<RegistryValue>> FindRecord(LPCWSTR kind, LPCWSTR code) {
  Require(code != nullptr, ERROR_INVALID_PARAMETER);
  return CurrentRegistryFile(Scope::kMachine)->ValuesOf(WString(kInstallerKey) + kind + code);
}

std::vector<RegistryValue> ReadRecord(LPCWSTR kind, LPCWSTR code, LONG whenUnknown) {
  auto values = FindRecord(kind, code);
  Require(values.has_value(), whenUnknown);
  return std::move(*values);
}

WString TextOf(const std::vector<RegistryValue>& values, LPCWSTR name, LONG whenUnknown) {
  Require(name != nullptr, ERROR_INVALID_PARAMETER);
  const RegistryValue* const value = FindValue(values, name);
  Require(value != nullptr && value->AsText(), whenUnknown);
  return *value->AsText();
}

void AnswerText(WStringView text, LPWSTR out, DWORD* size) {
  Require(size != nullptr, ERROR_INVALID_PARAMETER);
  const bool fits = out == nullptr || PutText(text, out, *size);
  *size = Size(text);
  Require(fits, ERROR_MORE_DATA);
}

}  // namespace

UINT MsiGetProductInfoW(LPCWSTR product, LPCWSTR property, LPWSTR out, DWORD* size) {
  return GuardStatus([&] {
    const auto properties = FindRecord(kProducts, product);
    if (!properties && product == WStringView(kProductCode) && property != nullptr &&
        property == WStringView(kVersionString)) {
      // Here the module is installed as a file, which no installer records. Unless an
      // administrator has written a record, the module's own product is installed in the
      // version that the build gave it.
      return AnswerText(kProductVersion, out, size);
    }
    Require(properties.has_value(), ERROR_UNKNOWN_PRODUCT);
    AnswerText(TextOf(*properties, property, ERROR_UNKNOWN_PROPERTY), out, size);
  });
}

INSTALLSTATE MsiGetComponentPathW(LPCWSTR product, LPCWSTR component, LPWSTR out, DWORD* size) {
  const LONG status = GuardStatus([&] {
    const auto clients = ReadRecord(kComponents, component, ERROR_UNKNOWN_COMPONENT);
    const WString path = TextOf(clients, product, ERROR_UNKNOWN_PRODUCT);
    Require(GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND);
    AnswerText(path, out, size);
  });
  switch (status) {
    case ERROR_SUCCESS:
      return INSTALLSTATE_LOCAL;
    case ERROR_FILE_NOT_FOUND:
      return INSTALLSTATE_ABSENT;
    case ERROR_MORE_DATA:
      return INSTALLSTATE_MOREDATA;
    case ERROR_INVALID_PARAMETER:
      return INSTALLSTATE_INVALIDARG;
    default:
      return INSTALLSTATE_UNKNOWN;
  }
}

UINT MsiEnumClientsW(LPCWSTR component, DWORD index, LPWSTR product) {
  return GuardStatus([&] {
    const auto clients = ReadRecord(kComponents, component, ERROR_UNKNOWN_COMPONENT);
    Require(index < clients.size(), ERROR_NO_MORE_ITEMS);
    Require(PutText(clients[index].name, product, kProductCodeCapacity), ERROR_INVALID_DATA);
  });
}
