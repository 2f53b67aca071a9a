/*
 * Decodes raw registry bytes by their declared type, checking type and form before the contents
 * are used.
 */
#include "base/registry_value.h"

#include <cstring>

namespace Dedidav {

std::optional<DWORD> RegistryValue::AsDword() const {
  DWORD number = 0;
  if (type != REG_DWORD || data.size() != sizeof number) return std::nullopt;
  std::memcpy(&number, data.data(), sizeof number);
  return number;
}

std::optional<WString> RegistryValue::AsText() const {
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  return WString(UpToZero(FromUtf16Bytes(data)));
}

// Each text ends with a zero character, and the list with one more.
std::optional<std::vector<WString>> RegistryValue::AsTexts() const {
  if (type != REG_MULTI_SZ || data.size() % sizeof(WCHAR) != 0) return std::nullopt;
  const WString list = FromUtf16Bytes(data);
  // An empty list may be a lone zero. Otherwise the two final zeros guarantee that the loop below,
  // which steps over each text and its zero, meets an empty text and stops.
  if (list != WString(1, 0) && !list.ends_with(WString(2, 0))) return std::nullopt;
  std::vector<WString> texts;
  for (const WCHAR* text = list.c_str(); *text != 0; text += texts.back().size() + 1) {
    texts.emplace_back(text);
  }
  return texts;
}

}  // namespace Dedidav
