// UTF-16 text, and conversions to and from narrow text.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

// A UTF-16 literal, whatever type the system has for such characters.
#ifdef _WIN32
#define WIDE(text) L##text
#else
#define WIDE(text) u##text
#endif

// Formats are checked by the GNU C library's rules on every system, also where the C library's
// own printf would take others (MinGW). Clang has no name for them but printf.
#ifdef __clang__
#define PRINTF_FORMAT(text, first) __attribute__((format(printf, text, first)))
#else
#define PRINTF_FORMAT(text, first) __attribute__((format(gnu_printf, text, first)))
#endif

namespace Dedidav {

using WString = std::basic_string<WCHAR>;
using WStringView = std::basic_string_view<WCHAR>;

// Invalid sequences become U+FFFD, unless `flags` holds MB_ERR_INVALID_CHARS.
WString ToWide(std::string_view text, UINT codePage = CP_UTF8, DWORD flags = 0);
std::string ToNarrow(WStringView text, UINT codePage = CP_UTF8);

// A password or a PIN in UTF-16, followed by a zero, as the system's functions take it. Its memory
// is wiped when it goes.
using SecretWString = std::vector<WCHAR, WipingAllocator<WCHAR>>;
SecretWString ToSecretWide(std::string_view utf8);

std::string Format(const char* format, ...) PRINTF_FORMAT(1, 2);
std::string FormatList(const char* format, std::va_list arguments) PRINTF_FORMAT(1, 0);

// Changes only the letters A to Z, whatever the locale.
template <class Char>
constexpr Char LowerAscii(Char character) {
  return character >= 'A' && character <= 'Z' ? Char(character - 'A' + 'a') : character;
}

template <class Text>
auto ToLowerAscii(const Text& text) {
  std::basic_string<typename Text::value_type> lower(text);
  for (auto& character : lower) character = LowerAscii(character);
  return lower;
}

// A name that reaches the system as zero-terminated text would end at a zero character in it, so
// that another name would be made or opened: such a name gives E_INVALIDARG.
void CheckNoZeroCharacter(WStringView name);

// The text before the first zero character, or all of it.
template <class Text>
auto UpToZero(const Text& text) {
  const std::basic_string_view<typename Text::value_type> view(text.data(), text.size());
  return view.substr(0, view.find(typename Text::value_type{}));
}

}  // namespace Dedidav
