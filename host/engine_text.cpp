/*
 * Converts text between true UTF-8 and the engine's CESU-8 by way of UTF-16. Text that is the same
 * in both forms skips the conversion.
 */
#include "host/engine_text.h"

#include "base/text.h"

namespace Dedidav::Host {
namespace {

// U+D000 to U+D7FF start with this byte too, so finding it only means that a surrogate is
// possible.
constexpr char kSurrogateLead = '\xED';

bool IsAscii(std::string_view text) {
  BYTE all = 0;
  for (const char character : text) all |= character;
  return all < 0x80;
}

std::string EncodeEachUnit(WStringView text) {
  std::string encoded;
  // Surrogates are not joined: U+1F600 is D83D DE00 and becomes ED A0 BD ED B8 80.
  for (const WCHAR unit : text) {
    if (unit < 0x80) {
      encoded += char(unit);
    } else if (unit < 0x800) {
      encoded += {char(0xC0 | unit >> 6), char(0x80 | (unit & 0x3F))};
    } else {
      encoded +=
          {char(0xE0 | unit >> 12), char(0x80 | (unit >> 6 & 0x3F)), char(0x80 | (unit & 0x3F))};
    }
  }
  return encoded;
}

}  // namespace

void PushText(duk_context* context, std::string_view text) {
  if (IsAscii(text)) {
    duk_push_lstring(context, text.data(), text.size());
  } else {
    const std::string encoded = EncodeEachUnit(ToWide(text));
    duk_push_lstring(context, encoded.data(), encoded.size());
  }
}

std::string_view ToText(duk_context* context, duk_idx_t index) {
  // A negative index would point elsewhere once the converted string is pushed.
  index = duk_require_normalize_index(context, index);
  duk_size_t size = 0;
  const char* characters = duk_to_lstring(context, index, &size);
  if (std::string_view(characters, size).find(kSurrogateLead) != std::string_view::npos) {
    WString units;
    duk_decode_string(
        context, index,
        [](void* out, duk_codepoint_t unit) { *static_cast<WString*>(out) += WCHAR(unit); },
        &units);
    const std::string text = ToNarrow(units);
    characters = duk_push_lstring(context, text.data(), size = text.size());
    // The stack slot now owns the new string, which keeps the returned view valid.
    duk_replace(context, index);
  }
  return {characters, size};
}

}  // namespace Dedidav::Host
