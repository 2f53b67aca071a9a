// Byte buffers, views of them, and their plain text forms.
#pragma once

#include <windows.h>

#include <wincrypt.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace Dedidav {

using Bytes = std::vector<BYTE>;
using ByteView = std::span<const BYTE>;

// Overwrites memory in a way that the optimiser cannot drop.
void Wipe(void* data, std::size_t size) noexcept;

template <class T>
struct WipingAllocator {
  using value_type = T;

  WipingAllocator() = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) {}

  T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* data, std::size_t count) noexcept {
    Wipe(data, count * sizeof(T));
    std::allocator<T>().deallocate(data, count);
  }
  bool operator==(const WipingAllocator&) const = default;
};

// For PINs and keys: leaves no copy behind when it grows or dies.
using SecretBytes = std::vector<BYTE, WipingAllocator<BYTE>>;

// The element count of a buffer or text, as the system's functions take it.
template <class Range>
DWORD Size(const Range& range) {
  Require(std::size(range) <= std::size_t{std::numeric_limits<int>::max()},
          HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW));
  return static_cast<DWORD>(std::size(range));
}

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const BYTE*>(text.data()), text.size()};
}

// The UTF-16LE bytes, without a terminator.
inline ByteView AsBytes(std::basic_string_view<WCHAR> text) {
  return {reinterpret_cast<const BYTE*>(text.data()), text.size() * sizeof(WCHAR)};
}

inline ByteView AsBytes(const CRYPT_DATA_BLOB& blob) { return {blob.pbData, blob.cbData}; }

// The memory of one number or plain record.
template <class T>
ByteView BytesOf(const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  // A handle is a pointer to a record, and its memory is the pointer: what PP_CLIENT_HWND takes.
  constexpr std::size_t kSize = sizeof(T);  // NOLINT(bugprone-sizeof-expression)
  return {reinterpret_cast<const BYTE*>(&value), kSize};
}

inline std::string_view AsText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// CryptoAPI's records have no constant form: the result is for input only.
inline CRYPT_DATA_BLOB AsBlob(ByteView bytes) {
  return {Size(bytes), const_cast<BYTE*>(bytes.data())};
}

inline Bytes ToBytes(ByteView bytes) { return {bytes.begin(), bytes.end()}; }
inline Bytes Reversed(ByteView bytes) { return {bytes.rbegin(), bytes.rend()}; }

inline bool Equal(ByteView a, ByteView b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

void Append(Bytes& bytes, ByteView more);

// The code units of a text, low byte first. An odd last byte is dropped.
Bytes ToUtf16Bytes(std::basic_string_view<WCHAR> text);
std::basic_string<WCHAR> FromUtf16Bytes(ByteView bytes);

// Two upper-case digits per byte, without separators.
std::string ToHex(ByteView bytes);

// Takes either letter case; anything but pairs of digits gives nothing.
std::optional<Bytes> FromHex(std::string_view text);

// With a `lineLength` (a multiple of 4), CR LF stands between the lines, not after the last.
std::string ToBase64(ByteView bytes, std::size_t lineLength = 0);

// The lenient decoding: skips whatever is not a digit of the alphabet, padding included.
Bytes FromBase64(std::string_view text);

// The strict decoding. White space, the characters of `spaces`, may stand anywhere; padding may be
// missing at the end, and may stand inside, where encoded pieces were joined. Nothing when any
// other character stands in the text, or when a group ends after one digit, whose six bits make no
// byte.
std::optional<Bytes> FromBase64Text(std::string_view text, std::string_view spaces);

// Takes groups of four digits off the front of `text` as long as there are any, and returns the end
// of the bytes that it wrote for them.
BYTE* DecodeBase64Groups(std::string_view& text, BYTE* out);

bool IsBase64Digit(char character);

}  // namespace Dedidav
