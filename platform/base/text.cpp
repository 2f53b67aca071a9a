/*
 * Converts text between code pages and UTF-16 and formats it printf-style. Widening fills one
 * buffer of the largest possible size and shrinks it, while narrowing and formatting measure first
 * and then write.
 */
#include "base/text.h"

#include <cstdio>

#include "base/bytes.h"

namespace Dedidav {
namespace {

// `zeros` more units stay behind the text.
template <class Wide>
Wide Widen(std::string_view text, UINT codePage, DWORD flags, std::size_t zeros) {
  Wide wide(text.size() + zeros, 0);  // no code page makes more than one unit of a byte
  // The system's function refuses a length of zero. An empty secret still gets its closing zero
  // here.
  if (text.empty()) return wide;
  const auto length = static_cast<int>(Size(text));
  // For a two-byte UTF-8 letter and one zero, the buffer starts with 3 units, one is written, and
  // 2 remain.
  const auto units =
      Check(MultiByteToWideChar(codePage, flags, text.data(), length, wide.data(), length));
  wide.resize(std::size_t(units) + zeros);  // in place, so that a secret leaves no copy behind
  return wide;
}

}  // namespace

WString ToWide(std::string_view text, UINT codePage, DWORD flags) {
  return Widen<WString>(text, codePage, flags, 0);
}

SecretWString ToSecretWide(std::string_view utf8) {
  return Widen<SecretWString>(utf8, CP_UTF8, 0, 1);
}

std::string ToNarrow(WStringView text, UINT codePage) {
  if (text.empty()) return {};
  const auto convert = [&](char* out, int capacity) {
    return Check(WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(Size(text)), out,
                                     capacity, nullptr, nullptr));
  };
  // The length is passed explicitly, so the count includes no closing zero.
  std::string narrow(convert(nullptr, 0), '\0');
  convert(narrow.data(), static_cast<int>(narrow.size()));
  return narrow;
}

void CheckNoZeroCharacter(WStringView name) {
  Require(name.find(WCHAR{0}) == name.npos, E_INVALIDARG);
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
  // Measuring uses up a va_list, so it works on a copy and leaves the original for the writing
  // pass.
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  Require(length >= 0, E_INVALIDARG);
  std::string text(length, '\0');
  // The extra one lets the closing zero fall on the string's own; without it the last character
  // would be lost.
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

}  // namespace Dedidav
