// Binary data as the texts that pages exchange, and as DER. All of these throw on failure.
#pragma once

#include <string>
#include <string_view>

#include "base/crypt_handles.h"
#include "base/sized_call.h"
#include "base/text.h"
#include "nvcore/nvcore.h"

namespace Dedidav {

// The form in which an operation gives encoded data. A script can name any number but kBinary.
enum class EncodingType : int { kAny = -1, kBase64 = 0, kBinary = 1 };

constexpr bool IsKnown(EncodingType encoding) {
  return encoding >= EncodingType::kAny && encoding <= EncodingType::kBinary;
}

// How a script's text stands for the bytes of a content.
enum class ContentEncoding : int { kUtf16 = 0, kBase64 = 1 };

// The content of a message.
struct EncodedContent {
  Bytes bytes;
  ContentEncoding encoding = ContentEncoding::kUtf16;
};

// `flags` are CryptoAPI's CRYPT_STRING ones. CRYPT_STRING_STRICT, which older systems ignore, is
// checked here: the text must have the length and the padding of Base64.
Bytes StringToBlobA(std::string_view text, DWORD flags);
Bytes StringToBlobW(WStringView text, DWORD flags);
std::string BlobToStringA(ByteView bytes, DWORD flags);
WString BlobToStringW(ByteView bytes, DWORD flags);

// Removes every CR, LF, TAB and blank.
template <class Char>
void StripWhitespace(std::basic_string<Char>& text) {
  std::erase_if(text, [](Char c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; });
}

// Lines of 76 characters with CR LF between them.
std::string EncodeBase64(ByteView bytes);

// Takes a file's bytes as they come: Base64 or PEM text in UTF-8 or UTF-16, or else binary.
Bytes DecodeBase64Text(ByteView input);

// Between UTF-8 text and the UTF-16LE bytes of the same text. Invalid UTF-8 is refused.
Bytes Utf8ToWide(std::string_view text);
std::string WideToUtf8(ByteView bytes);

// The bytes that a script's text stands for.
Bytes DecodeContent(std::string_view text, ContentEncoding encoding);

// A text that cannot be decoded leaves the content empty.
void SetContentWithEncoding(EncodedContent& content, std::string_view text);
std::string GetContentWithEncoding(const EncodedContent& content);

Bytes EncodeObject(LPCSTR type, const void* record);

template <class T>
Record<T> DecodeObject(LPCSTR type, ByteView encoded, DWORD flags = 0) {
  return QueryRecord<T>([&](T* record, DWORD* size) {
    return CryptDecodeObject(kAsnEncoding, type, encoded.data(), Size(encoded), flags, record,
                             size);
  });
}

}  // namespace Dedidav
