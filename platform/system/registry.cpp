// The registry functions.

#include <windows.h>

#include "base/sized_call.h"
#include "system/registry_file.h"
#include "system/status.h"
#include "system/text_answer.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

// An open key sees the values as they were when it was opened or last written, so that a size and
// its data, or the steps of an enumeration, always agree.
struct KeyTag {
  Scope scope;
  WString path;
  REGSAM access;
  std::vector<RegistryValue> values = {};
};

namespace {

bool IsRoot(HKEY key) { return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE; }

// A name has to stay on its line of the file.
WStringView CheckName(LPCWSTR name) {
  const WStringView text = name != nullptr ? name : WIDE("");
  Require(text.find_first_of(WIDE("\r\n")) == WStringView::npos, ERROR_INVALID_PARAMETER);
  return text;
}

KeyTag Subkey(HKEY parent, LPCWSTR path, REGSAM access) {
  Require(parent != nullptr, ERROR_INVALID_HANDLE);
  const WString below(CheckName(path));
  if (IsRoot(parent)) {
    return {parent == HKEY_CURRENT_USER ? Scope::kUser : Scope::kMachine, below, access};
  }
  return {parent->scope, parent->path + WIDE("\\") + below, access};
}

KeyTag& OpenKey(HKEY key, REGSAM needed) {
  Require(key != nullptr && !IsRoot(key), ERROR_INVALID_HANDLE);
  Require((key->access & needed) == needed, ERROR_ACCESS_DENIED);
  return *key;
}

// Changes the file under its lock, and shows the key the result.
template <class Change>
void Update(KeyTag& key, Change&& change) {
  const LockedFolder folder{ProfileFolder(key.scope)};
  RegistryFile file(folder);
  change(file);
  file.Save(folder);
  key.values = file.ValuesOf(key.path).value();
}

bool ReadValues(KeyTag& key) {
  auto values = CurrentRegistryFile(key.scope)->ValuesOf(key.path);
  if (values) key.values = std::move(*values);
  return values.has_value();
}

void AnswerValue(const RegistryValue& value, DWORD* type, BYTE* data, DWORD* size) {
  if (type != nullptr) *type = value.type;
  if (data != nullptr || size != nullptr) Answer(value.data, data, size);
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY parent, LPCWSTR path, DWORD options, REGSAM access, HKEY* key) {
  // Most keys of policy are missing, and each call that a page makes asks for some: so a missing
  // key is answered without an exception.
  bool found = false;
  const LSTATUS status = GuardStatus([&] {
    Require(options == 0 && key != nullptr, ERROR_INVALID_PARAMETER);
    KeyTag opened = Subkey(parent, path, access);
    found = ReadValues(opened);
    if (found) *key = new KeyTag(std::move(opened));
  });
  return status == ERROR_SUCCESS && !found ? ERROR_FILE_NOT_FOUND : status;
}

LSTATUS RegCreateKeyExW(HKEY parent, LPCWSTR path, DWORD, LPWSTR keyClass, DWORD options,
                        REGSAM access, void* security, HKEY* key, DWORD* disposition) {
  return GuardStatus([&] {
    Require(keyClass == nullptr && options == 0 && security == nullptr && key != nullptr &&
                disposition == nullptr,
            ERROR_INVALID_PARAMETER);
    KeyTag opened = Subkey(parent, path, access);
    if (!ReadValues(opened)) Update(opened, [&](RegistryFile& file) { file.AddKey(opened.path); });
    *key = new KeyTag(std::move(opened));
  });
}

LSTATUS RegCloseKey(HKEY key) {
  return GuardStatus([&] { delete &OpenKey(key, 0); });
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  return GuardStatus([&] {
    const RegistryValue* value = FindValue(OpenKey(key, KEY_QUERY_VALUE).values, CheckName(name));
    Require(value != nullptr, ERROR_FILE_NOT_FOUND);
    AnswerValue(*value, type, data, size);
  });
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD*, DWORD* type,
                      BYTE* data, DWORD* size) {
  return GuardStatus([&] {
    Require(nameLength != nullptr, ERROR_INVALID_PARAMETER);
    const auto& values = OpenKey(key, KEY_QUERY_VALUE).values;
    Require(index < values.size(), ERROR_NO_MORE_ITEMS);
    Require(PutText(values[index].name, name, *nameLength), ERROR_MORE_DATA);
    *nameLength = Size(values[index].name);
    AnswerValue(values[index], type, data, size);
  });
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  return GuardStatus([&] {
    Require(data != nullptr || size == 0, ERROR_INVALID_PARAMETER);
    const RegistryValue value = {WString(CheckName(name)), type, ToBytes({data, size})};
    KeyTag& open = OpenKey(key, KEY_SET_VALUE);
    Update(open, [&](RegistryFile& file) { file.SetValue(open.path, value); });
  });
}
