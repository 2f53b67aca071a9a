#include "support/registry.h"

namespace Dedidav {
namespace {

// Windows' limit for the name of a value, with its terminator.
constexpr DWORD kNameCapacity = 16384;

std::optional<RegistryValue> TryRead(const RegistryKey& key, LPCWSTR name) {
  std::optional<RegistryValue> value;
  Attempt([&] { value = key.Read(name); });
  return value;
}

}  // namespace

RegistryKey RegistryKey::Open(HKEY parent, LPCWSTR path, REGSAM access) {
  RegistryKey key;
  const LSTATUS status = RegOpenKeyExW(parent, path, 0, access, key.key_.put());
  if (status != ERROR_FILE_NOT_FOUND) CheckStatus(status);
  return key;
}

RegistryKey RegistryKey::TryOpen(HKEY parent, LPCWSTR path, REGSAM access) {
  RegistryKey key;
  Attempt([&] { key = Open(parent, path, access); });
  return key;
}

RegistryKey RegistryKey::Create(HKEY parent, LPCWSTR path) {
  RegistryKey key;
  CheckStatus(RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                              key.key_.put(), nullptr));
  return key;
}

std::optional<RegistryValue> RegistryKey::Read(LPCWSTR name) const {
  if (!key_) return std::nullopt;
  RegistryValue value = {name, REG_NONE, Bytes(sizeof(DWORD))};
  LSTATUS status = ERROR_MORE_DATA;
  while (status == ERROR_MORE_DATA) {
    DWORD size = Size(value.data);
    status = RegQueryValueExW(get(), name, nullptr, &value.type, value.data.data(), &size);
    value.data.resize(size);
  }
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  CheckStatus(status);
  return value;
}

std::vector<RegistryValue> RegistryKey::Values() const {
  std::vector<RegistryValue> values;
  WString name(kNameCapacity, 0);
  for (DWORD index = 0; key_; ++index) {
    DWORD length = kNameCapacity;
    const LSTATUS status =
        RegEnumValueW(get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    CheckStatus(status);
    if (auto value = Read(name.c_str())) values.push_back(std::move(*value));
  }
  return values;
}

std::optional<DWORD> RegistryKey::ReadDword(LPCWSTR name) const {
  const auto value = TryRead(*this, name);
  return value ? value->AsDword() : std::nullopt;
}

std::optional<WString> RegistryKey::ReadText(LPCWSTR name) const {
  const auto value = TryRead(*this, name);
  return value ? value->AsText() : std::nullopt;
}

void RegistryKey::WriteTexts(LPCWSTR name, const std::vector<WString>& texts) const {
  WString list;
  for (const WString& text : texts) list += text + WCHAR{0};
  const Bytes data = ToUtf16Bytes(list + WCHAR{0});
  CheckStatus(RegSetValueExW(get(), name, 0, REG_MULTI_SZ, data.data(), Size(data)));
}

bool IsMachineSwitchOn(LPCWSTR name) {
  const auto key = RegistryKey::TryOpen(HKEY_LOCAL_MACHINE, WIDE("Software\\Dedidav\\CAdES"));
  return key.ReadDword(name).value_or(0) != 0;
}

}  // namespace Dedidav
