// CertStrToNameW: a distinguished name from its text form, such as CN=Name, O="Brown, Sons".

#include <idn2.h>

#include "base/handle.h"
#include "crypt32/codec/codecs.h"
#include "crypt32/name/attribute_types.h"
#include "system/loaded_library.h"

namespace Dedidav::Platform {
namespace {

// These count as blanks around keys and values and between hexadecimal digits. CR and LF are also
// default separators, so a line break can end one attribute and be trimmed off the next.
constexpr WStringView kBlanks = u" \t\r\n";
constexpr WStringView kOidPrefix = u"oid.";
constexpr DWORD kFormBits = 0xFFFF;

struct WrittenAttribute {
  WString key;
  WString value;
  bool isQuoted = false;
};

using WrittenRelativeName = std::vector<WrittenAttribute>;

// Text of blanks alone comes out empty: the first search finds nothing and the minimum removes
// everything, then the second yields npos, which plus 1 wraps to a length of 0.
WStringView Trimmed(WStringView text) {
  text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
  return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

// Later tests overwrite earlier ones, so with several flags set the comma wins over the semicolon,
// and that over CRLF. Without '+' among the separators, CN=A+B is one attribute with the value
// A+B.
WString SeparatorsFor(DWORD flags) {
  WString separators = u",;\r\n";
  if (flags & CERT_NAME_STR_CRLF_FLAG) separators = u"\r\n";
  if (flags & CERT_NAME_STR_SEMICOLON_FLAG) separators = u";";
  if (flags & CERT_NAME_STR_COMMA_FLAG) separators = u",";
  return flags & CERT_NAME_STR_NO_PLUS_FLAG ? separators : separators + u'+';
}

class NameParser {
 public:
  NameParser(WStringView text, DWORD flags)
      : rest_(text),
        separators_(SeparatorsFor(flags)),
        allowsQuotes_(!(flags & CERT_NAME_STR_NO_QUOTING_FLAG)) {}

  // In the order of the text. A separator may follow the last attribute.
  std::vector<WrittenRelativeName> Parse() {
    std::vector<WrittenRelativeName> name;
    bool continuesLast = false;
    // ReadAttribute leaves the separator in place, so that the loop can see whether it was a '+'
    // before dropping it. CN=A+OU=B,O=C gives two relative names, the first with two attributes.
    while (!Trimmed(rest_).empty()) {
      if (!continuesLast) name.emplace_back();
      name.back().push_back(ReadAttribute());
      continuesLast = rest_.starts_with(u'+');
      if (!rest_.empty()) rest_.remove_prefix(1);
    }
    // A '+' promises another attribute, so CN=A+ is refused, while CN=A, passes. Empty text passes
    // too, as a name with no parts.
    Require(!continuesLast, CRYPT_E_INVALID_X500_STRING);
    return name;
  }

 private:
  // Stops at the separator.
  WrittenAttribute ReadAttribute() {
    WrittenAttribute attribute;
    // After CR LF as a separator only the CR has been dropped; trimming the key removes the LF
    // that is left. Without any '=' the key takes all the rest, and the next check fails.
    attribute.key = Trimmed(TakeUntil(u"="));
    Require(Skip(u'='), CRYPT_E_INVALID_X500_STRING);
    while (Skip(u' ') || Skip(u'\t')) continue;
    // Only a quotation mark that comes first in the value opens a quoted one; further on it is an
    // ordinary character.
    attribute.isQuoted = allowsQuotes_ && Skip(u'"');
    if (attribute.isQuoted) {
      attribute.value = ReadQuoted();
      // Nothing but blanks may stand between the closing mark and the separator.
      Require(Trimmed(TakeUntil(separators_)).empty(), CRYPT_E_INVALID_X500_STRING);
    } else {
      attribute.value = Trimmed(TakeUntil(separators_));
    }
    return attribute;
  }

  // Between quotation marks, a doubled one stands for itself.
  WString ReadQuoted() {
    // The opening mark is already consumed. The loop's step adds a mark only after a doubled one:
    // from A ""B""" it collects A, a blank and a mark, then B and a mark, and the third mark of
    // the last run ends the value.
    for (WString value;; value += u'"') {
      value += TakeUntil(u"\"");
      Require(Skip(u'"'), CRYPT_E_INVALID_X500_STRING);
      if (!Skip(u'"')) return value;
    }
  }

  // With no stop in the text, npos makes this take all that is left. The result is a view into the
  // caller's text, not a copy.
  WStringView TakeUntil(WStringView stops) {
    const WStringView taken = rest_.substr(0, rest_.find_first_of(stops));
    rest_.remove_prefix(taken.size());
    return taken;
  }

  bool Skip(WCHAR character) {
    if (!rest_.starts_with(character)) return false;
    rest_.remove_prefix(1);
    return true;
  }

  WStringView rest_;
  WString separators_;
  bool allowsQuotes_;
};

// A key is one of the known ones, or a dotted identifier with or without "OID." in front.
std::string OidOfKey(const WString& key) {
  const WString lower = ToLowerAscii(key);
  for (const NameAttributeType& type : NameAttributeTypes()) {
    for (const WStringView known : {type.key, type.alias}) {
      if (!known.empty() && ToLowerAscii(known) == lower) return std::string(type.oid);
    }
  }
  // The prefix is looked for in lower case but cut from the key as written: OID.2.5.4.3 becomes
  // 2.5.4.3. Der::Oid then runs only to check the form, and its encoding is dropped.
  std::string oid = ToNarrow(key.substr(lower.starts_with(kOidPrefix) ? kOidPrefix.size() : 0));
  Require(Attempt([&] { Der::Oid(oid); }).has_value(), CRYPT_E_INVALID_X500_STRING);
  return oid;
}

// The order decides: forced UTF-8 comes before everything, then the narrowest type that holds the
// value, with Teletex only on request. What is left becomes UTF-8 if enabled, otherwise BMPString.
Der::Tag DirectoryStringType(WStringView value, DWORD flags) {
  if (flags & CERT_NAME_STR_FORCE_UTF8_DIR_STR_FLAG) return Der::kUtf8String;
  if (CanHold(Der::kPrintableString, value)) return Der::kPrintableString;
  if ((flags & CERT_NAME_STR_ENABLE_T61_UNICODE_FLAG) && CanHold(Der::kTeletexString, value)) {
    return Der::kTeletexString;
  }
  return flags & CERT_NAME_STR_ENABLE_UTF8_UNICODE_FLAG ? Der::kUtf8String : Der::kBmpString;
}

// libidn2 is opened for the first international domain: few names have one.
struct Idn2 {
  const LoadedLibrary library_{"libidn2.so.0"};
  LIBRARY_SYMBOL(idn2_to_ascii_8z);
  LIBRARY_SYMBOL(idn2_free);
};

void FreeDomain(char* domain) { Opened<Idn2>().idn2_free(domain); }

// RFC 5280, 7.5: an IA5String carries an international domain name in its ASCII form.
WString WithAsciiDomain(const WString& address) {
  // The last '@' begins the domain. Only what follows it is converted; the part before it is kept
  // as written.
  const std::size_t at = address.rfind(u'@');
  if (at == address.npos || CanHold(Der::kIa5String, address)) return address;
  const Idn2& idn2 = Opened<Idn2>();
  Handle<char*, FreeDomain> domain;
  const int result = idn2.idn2_to_ascii_8z(ToNarrow(address.substr(at + 1)).c_str(), domain.put(),
                                           IDN2_NONTRANSITIONAL);
  Require(result == IDN2_OK, CRYPT_E_INVALID_IA5_STRING);
  return address.substr(0, at + 1) + ToWide(domain.get());
}

// "#" and hexadecimal digits, with any blanks between them, stand for an OCTET STRING.
Bytes EncodeHexValue(WString digits) {
  // "#04 0A" arrives here as "04 0A" and leaves as the bytes 04 02 04 0A: tag, length and the two
  // octets.
  std::erase_if(digits, [](WCHAR c) { return kBlanks.find(c) != kBlanks.npos; });
  const std::optional<Bytes> octets = FromHex(ToNarrow(digits));
  Require(octets.has_value(), CRYPT_E_INVALID_X500_STRING);
  return Der::Octets(*octets);
}

Bytes EncodeValue(const std::string& oid, const WrittenAttribute& attribute, DWORD flags) {
  WString value = attribute.value;
  // Quotation marks turn the special meaning of '#' off, so a quoted value that starts with it is
  // encoded as text.
  if (!attribute.isQuoted && value.starts_with(u'#')) return EncodeHexValue(value.substr(1));
  if (oid == szOID_RSA_emailAddr && (flags & CERT_NAME_STR_ENABLE_PUNYCODE_FLAG)) {
    value = WithAsciiDomain(value);
  }
  const NameAttributeType* const type = FindNameAttributeType(oid);
  // A string type that belongs to the attribute itself overrides the flags; they choose only for
  // the other attributes and for unknown identifiers.
  const bool isFixed = type && type->stringType;
  return EncodeText(isFixed ? *type->stringType : DirectoryStringType(value, flags), value);
}

// RelativeDistinguishedName ::= SET OF SEQUENCE { type OBJECT IDENTIFIER, value ANY }
Bytes EncodeRelativeName(const WrittenRelativeName& attributes, DWORD flags) {
  std::vector<Bytes> encoded;
  for (const WrittenAttribute& attribute : attributes) {
    const std::string oid = OidOfKey(attribute.key);
    encoded.push_back(Der::Sequence({Der::Oid(oid), EncodeValue(oid, attribute, flags)}));
  }
  return Der::SetOf(std::move(encoded));
}

}  // namespace
}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

BOOL CertStrToNameW(DWORD, LPCWSTR text, DWORD flags, void*, BYTE* encoded, DWORD* size,
                    LPCWSTR* errorPosition) {
  return GuardApi([&] {
    // The simple form has no keys, and so cannot be read back.
    Require(text && !errorPosition && (flags & kFormBits) != CERT_SIMPLE_NAME_STR, E_INVALIDARG);
    std::vector<Bytes> name;
    for (const WrittenRelativeName& part : NameParser(text, flags).Parse()) {
      name.push_back(EncodeRelativeName(part, flags));
    }
    // Whole relative names change places; attributes joined by '+' stay together.
    if (flags & CERT_NAME_STR_REVERSE_FLAG) std::ranges::reverse(name);
    Answer(Der::EncodeList(Der::kSequence, name), encoded, size);
  });
}
