#include "base/sized_call.h"

using namespace Dedidav;

// No structure type has a formatter of its own here. For such types Windows shows the bytes, on
// one line whatever the flags say.
BOOL CryptFormatObject(DWORD, DWORD, DWORD flags, void*, LPCSTR, const BYTE* encoded,
                       DWORD encodedSize, void* text, DWORD* size) {
  return GuardApi([&] {
    Require((flags & ~CRYPT_FORMAT_STR_MULTI_LINE) == 0, E_INVALIDARG);
    std::string digits;
    for (const BYTE byte : ByteView(encoded, encodedSize)) {
      digits += Format(digits.empty() ? "%02x" : " %02x", byte);
    }
    RecordWriter out(text, size);
    out.Text(ToWide(digits));
    out.Finish();
  });
}
