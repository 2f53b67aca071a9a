// Conversion between UTF-8, which is every ANSI code page here, and UTF-16.

#include <windows.h>

#include <optional>
#include <string_view>

#include "base/error.h"

namespace Dedidav::Platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kSurrogatesEnd = 0xE000;
constexpr char32_t kSupplementary = 0x10000;

// The caller's buffer; with no capacity it only counts.
template <class Unit>
class Output {
 public:
  Output(Unit* units, int capacity) : units_(units), capacity_(capacity) {
    Require(capacity == 0 || (capacity > 0 && units != nullptr), ERROR_INVALID_PARAMETER);
  }

  void Put(char32_t unit) {
    Require(count_ != (capacity_ == 0 ? INT32_MAX : capacity_), ERROR_INSUFFICIENT_BUFFER);
    if (capacity_ != 0) units_[count_] = static_cast<Unit>(unit);
    ++count_;
  }

  int count() const { return count_; }

 private:
  Unit* units_;
  int capacity_;
  int count_ = 0;
};

// A length of -1 means "up to and including the terminator".
template <class Unit>
std::basic_string_view<Unit> Input(UINT codePage, const Unit* text, int length) {
  Require(codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_UTF8,
          ERROR_INVALID_PARAMETER);
  Require(text != nullptr && (length > 0 || length == -1), ERROR_INVALID_PARAMETER);
  return {text, length > 0 ? std::size_t(length) : std::char_traits<Unit>::length(text) + 1};
}

// RFC 3629, section 4. Of an ill-formed sequence it takes the part that was still well-formed.
std::optional<char32_t> TakeUtf8(std::string_view& text) {
  const auto lead = static_cast<BYTE>(text.front());
  text.remove_prefix(1);
  if (lead < 0x80) return lead;
  if (lead < 0xC2 || lead > 0xF4) return std::nullopt;
  const int trailing = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  BYTE lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  BYTE highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  char32_t code = lead & (0x3F >> trailing);
  for (int i = 0; i < trailing; ++i, lowest = 0x80, highest = 0xBF) {
    if (text.empty() || BYTE(text.front()) < lowest || BYTE(text.front()) > highest) {
      return std::nullopt;
    }
    code = code << 6 | (text.front() & 0x3F);
    text.remove_prefix(1);
  }
  return code;
}

char32_t TakeUtf16(std::u16string_view& text) {
  const char32_t first = text.front();
  text.remove_prefix(1);
  if (first < kHighSurrogates || first >= kSurrogatesEnd) return first;
  const char32_t second = text.empty() ? 0 : text.front();
  if (first >= kLowSurrogates || second < kLowSurrogates || second >= kSurrogatesEnd) {
    return kReplacement;
  }
  text.remove_prefix(1);
  return kSupplementary + ((first - kHighSurrogates) << 10) + (second - kLowSurrogates);
}

void PutUtf8(char32_t code, Output<char>& out) {
  if (code < 0x80) return out.Put(code);
  const int trailing = code < 0x800 ? 1 : code < kSupplementary ? 2 : 3;
  out.Put(0xFF80 >> trailing | code >> 6 * trailing);
  for (int i = trailing - 1; i >= 0; --i) out.Put(0x80 | (code >> 6 * i & 0x3F));
}

void PutUtf16(char32_t code, Output<WCHAR>& out) {
  if (code < kSupplementary) return out.Put(code);
  out.Put(kHighSurrogates + ((code - kSupplementary) >> 10));
  out.Put(kLowSurrogates + (code & 0x3FF));
}

}  // namespace
}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR out,
                        int capacity) {
  return GuardApi([&] {
    Require((flags & ~MB_ERR_INVALID_CHARS) == 0, ERROR_INVALID_FLAGS);
    Output output(out, capacity);
    for (std::string_view rest = Input(codePage, text, length); !rest.empty();) {
      const std::optional<char32_t> code = TakeUtf8(rest);
      Require(code || flags == 0, ERROR_NO_UNICODE_TRANSLATION);
      PutUtf16(code.value_or(kReplacement), output);
    }
    return output.count();
  });
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR out,
                        int capacity, LPCSTR defaultChar, BOOL* usedDefaultChar) {
  return GuardApi([&] {
    Require(flags == 0, ERROR_INVALID_FLAGS);
    Require(defaultChar == nullptr && usedDefaultChar == nullptr, ERROR_INVALID_PARAMETER);
    Output output(out, capacity);
    for (std::u16string_view rest = Input(codePage, text, length); !rest.empty();) {
      PutUtf8(TakeUtf16(rest), output);
    }
    return output.count();
  });
}
