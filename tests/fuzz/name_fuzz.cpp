// Distinguished names: a text that a page has encoded, and an encoded name that a certificate or a
// message brings, rendered as text. The first byte chooses the flags.
#include "base/name_text.h"
#include "enrollment/distinguished_name.h"
#include "fuzz/fuzz_input.h"

using namespace Dedidav;
using namespace Dedidav::PKI::Enroll;

namespace {

constexpr DWORD kFlagChoices[] = {
    CERT_NAME_STR_FORWARD_FLAG,
    CERT_NAME_STR_COMMA_FLAG,
    CERT_NAME_STR_SEMICOLON_FLAG,
    CERT_NAME_STR_CRLF_FLAG,
    CERT_NAME_STR_NO_PLUS_FLAG,
    CERT_NAME_STR_NO_QUOTING_FLAG,
    CERT_NAME_STR_DISABLE_UTF8_DIR_STR_FLAG,
};

DWORD ChosenFlags(BYTE choice) {
  DWORD flags = 0;
  for (std::size_t bit = 0; bit < std::size(kFlagChoices); ++bit) {
    if (choice & (1 << bit)) flags |= kFlagChoices[bit];
  }
  return flags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteView input{data, size};
  const BYTE choice = Fuzz::TakeByte(input);
  const DWORD flags = ChosenFlags(choice);
  if (choice & 0x80) {
    const Bytes encoded = ToBytes(input);
    NameText(AsBlob(encoded));
    NameText(AsBlob(encoded),
             CERT_SIMPLE_NAME_STR | (flags & ~CERT_NAME_STR_DISABLE_UTF8_DIR_STR_FLAG));
    return 0;
  }

  CPPEnrollX500DistinguishedName name;
  if (name.Encode(Fuzz::WideText(input), flags) != S_OK) return 0;
  const CERT_NAME_BLOB encoded = name.GetEncoded();
  const WString text = NameText(encoded);
  // The text that the module shows of a name must stand for that very name. Two forms are left
  // out: other string types than UTF8String, and "#" with digits, which reads as an OCTET STRING
  // but shows a value by its whole encoding.
  if ((flags & CERT_NAME_STR_DISABLE_UTF8_DIR_STR_FLAG) || text.find(u'#') != text.npos) return 0;
  CPPEnrollX500DistinguishedName again;
  if (again.Encode(text, 0) != S_OK || !Equal(AsBytes(again.GetEncoded()), AsBytes(encoded))) {
    __builtin_trap();
  }
  return 0;
}
