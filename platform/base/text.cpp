#include "base/text.h"

#include <cstdio>

#include "base/bytes.h"

namespace Dedidav {

WString ToWide(std::string_view text, UINT codePage, DWORD flags) {
  if (text.empty()) return {};
  const auto length = static_cast<int>(Size(text));
  WString wide(text.size(), 0);  // no code page makes more than one unit of a byte
  wide.resize(
      Check(MultiByteToWideChar(codePage, flags, text.data(), length, wide.data(), length)));
  return wide;
}

std::string ToNarrow(WStringView text, UINT codePage) {
  if (text.empty()) return {};
  const auto convert = [&](char* out, int capacity) {
    return Check(WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(Size(text)), out,
                                     capacity, nullptr, nullptr));
  };
  std::string narrow(convert(nullptr, 0), '\0');
  convert(narrow.data(), static_cast<int>(narrow.size()));
  return narrow;
}

std::string Format(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::string text = FormatList(format, arguments);
  va_end(arguments);
  return text;
}

std::string FormatList(const char* format, std::va_list arguments) {
  std::va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  Require(length >= 0, E_INVALIDARG);
  std::string text(length, '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

}  // namespace Dedidav
