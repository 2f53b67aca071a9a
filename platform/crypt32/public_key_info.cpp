// Public keys on their way between certificates and providers.
#include "crypt32/codec/codecs.h"
#include "provider/handles.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

// Tests one bit and not the whole value, since callers may combine encodings: X509_ASN_ENCODING |
// PKCS_7_ASN_ENCODING passes, while PKCS_7_ASN_ENCODING alone throws.
void RequireX509Encoding(DWORD encoding) {
  Require((encoding & X509_ASN_ENCODING) != 0, ERROR_FILE_NOT_FOUND);
}

}  // namespace

BOOL CryptImportPublicKeyInfo(HCRYPTPROV provider, DWORD encoding, CERT_PUBLIC_KEY_INFO* info,
                              HCRYPTKEY* key) {
  return OpenKey(provider, key, [&](Context& context) {
    RequireX509Encoding(encoding);
    // Has to come before the return, which dereferences info.
    RequireArgument(info);
    return context.ImportPublicKey(EncodePublicKeyInfo(*info));
  });
}

BOOL CryptExportPublicKeyInfo(HCRYPTPROV provider, DWORD keySpec, DWORD encoding,
                              CERT_PUBLIC_KEY_INFO* info, DWORD* size) {
  return GuardApi([&] {
    RequireX509Encoding(encoding);
    // The key travels in its encoded form: written out by the provider's key, then decoded into
    // the caller's record, the reverse of the import above.
    const Bytes encoded = ContextOf(provider)->GetUserKey(keySpec)->PublicKeyInfo();
    Der::Reader input(encoded);
    RecordWriter out(info, size);
    auto* const record = out.New<CERT_PUBLIC_KEY_INFO>();
    *record = DecodePublicKeyInfo(input, out);
    out.Finish();
  });
}
