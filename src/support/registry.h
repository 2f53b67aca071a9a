// Registry keys and their values.
#pragma once

#include <optional>
#include <vector>

#include "base/handle.h"
#include "base/registry_value.h"

namespace Dedidav {

// An open key, or none: then it is false and has no values.
class RegistryKey {
 public:
  RegistryKey() = default;

  // None when the key does not exist; any other failure is thrown.
  static RegistryKey Open(HKEY parent, LPCWSTR path, REGSAM access = KEY_QUERY_VALUE);

  // None after any failure.
  static RegistryKey TryOpen(HKEY parent, LPCWSTR path, REGSAM access = KEY_QUERY_VALUE);

  // Opens for reading and writing, and makes the key when it is missing.
  static RegistryKey Create(HKEY parent, LPCWSTR path);

  HKEY get() const { return key_.get(); }
  explicit operator bool() const { return static_cast<bool>(key_); }

  // Nothing when the value does not exist; any other failure is thrown.
  std::optional<RegistryValue> Read(LPCWSTR name) const;
  std::vector<RegistryValue> Values() const;

  // Nothing for a value that is missing, unreadable or of another type.
  std::optional<DWORD> ReadDword(LPCWSTR name) const;
  std::optional<WString> ReadText(LPCWSTR name) const;

  void WriteTexts(LPCWSTR name, const std::vector<WString>& texts) const;

 private:
  static void Close(HKEY key) { RegCloseKey(key); }

  Handle<HKEY, Close> key_;
};

// Whether the administrator has set this REG_DWORD of "Software\Dedidav\CAdES" to anything but 0.
bool IsMachineSwitchOn(LPCWSTR name);

}  // namespace Dedidav
