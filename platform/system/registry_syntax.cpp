#include "system/registry_syntax.h"

#include <charconv>

#include "system/settings_text.h"

namespace Dedidav::Platform {
namespace {

// Throws where the text does not go on as it must.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : rest_(TrimBlanks(text)) {}

  bool AtEnd() const { return rest_.empty(); }
  bool AtQuote() const { return rest_.starts_with('"'); }

  bool Take(std::string_view word) {
    if (ToLowerAscii(rest_.substr(0, word.size())) != word) return false;
    Skip(word.size());
    return true;
  }

  void Expect(std::string_view word) { Require(Take(word), ERROR_INVALID_DATA); }

  template <class Number>
  Number TakeNumber() {
    Number number = 0;
    const auto [end, error] = std::from_chars(rest_.begin(), rest_.end(), number, 16);
    Require(error == std::errc(), ERROR_INVALID_DATA);
    Skip(end - rest_.begin());
    return number;
  }

  WString TakeQuoted() {
    Require(AtQuote(), ERROR_INVALID_DATA);
    std::string text;
    for (std::size_t at = 1; at < rest_.size(); ++at) {
      if (rest_[at] == '"') {
        Skip(at + 1);
        return ToWide(text, CP_UTF8, MB_ERR_INVALID_CHARS);
      }
      const std::string_view pair = rest_.substr(at, 2);
      if (pair == R"(\\)" || pair == R"(\")") ++at;
      text += rest_[at];
    }
    Throw(ERROR_INVALID_DATA);
  }

 private:
  void Skip(std::size_t count) { rest_ = TrimBlanks(rest_.substr(count)); }

  std::string_view rest_;
};

void TakeBytes(Scanner& scanner, RegistryValue& value) {
  value.type = REG_BINARY;
  if (scanner.Take("(")) {
    value.type = scanner.TakeNumber<DWORD>();
    scanner.Expect(")");
  }
  scanner.Expect(":");
  if (scanner.AtEnd()) return;
  do {
    value.data.push_back(scanner.TakeNumber<BYTE>());
  } while (scanner.Take(","));
}

RegistryValue TakeValue(Scanner& scanner) {
  RegistryValue value;
  if (!scanner.Take("@")) value.name = scanner.TakeQuoted();
  scanner.Expect("=");
  if (scanner.AtQuote()) {
    value.type = REG_SZ;
    value.data = ToUtf16Bytes(scanner.TakeQuoted() + WCHAR{0});
  } else if (scanner.Take("dword:")) {
    value.type = REG_DWORD;
    value.data = ToBytes(BytesOf(scanner.TakeNumber<DWORD>()));
  } else {
    scanner.Expect("hex");
    TakeBytes(scanner, value);
  }
  Require(scanner.AtEnd(), ERROR_INVALID_DATA);
  return value;
}

std::string Quoted(WStringView text) {
  std::string quoted = "\"";
  for (const char character : ToNarrow(text)) {
    if (character == '\\' || character == '"') quoted += '\\';
    quoted += character;
  }
  return quoted + '"';
}

}  // namespace

std::optional<RegistryValue> ParseRegistryValue(std::string_view text) {
  try {
    Scanner scanner(text);
    return TakeValue(scanner);
  } catch (const CAtlException&) {
    return std::nullopt;
  }
}

std::string FormatRegistryValue(const RegistryValue& value) {
  constexpr std::size_t kBytesPerLine = 24;
  std::string text = Quoted(value.name) + Format("=hex(%x):", value.type);
  for (std::size_t index = 0; index < value.data.size(); ++index) {
    if (index != 0) text += index % kBytesPerLine == 0 ? ",\\\n  " : ",";
    text += Format("%02x", value.data[index]);
  }
  return text;
}

}  // namespace Dedidav::Platform
