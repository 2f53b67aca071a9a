#include "crypt32/codec/codecs.h"
#include "ossl/ossl.h"

using namespace Dedidav;

DWORD CertGetPublicKeyLength(DWORD, CERT_PUBLIC_KEY_INFO* key) {
  return GuardApi([&] {
    Require(key && key->Algorithm.pszObjId, E_INVALIDARG);
    // A GOST key is an OCTET STRING of both coordinates (RFC 9215, 4.3), and both count.
    constexpr std::string_view kRussianArc = "1.2.643.";
    if (std::string_view(key->Algorithm.pszObjId).starts_with(kRussianArc)) {
      return Size(Der::Reader({key->PublicKey.pbData, key->PublicKey.cbData}).ReadOctets()) * 8;
    }
    const auto parsed =
        Ossl::Parse<Ossl::Key>(d2i_PUBKEY, Platform::EncodePublicKeyInfo(*key), NTE_BAD_PUBLIC_KEY);
    return DWORD(Ossl::Check(EVP_PKEY_get_bits(parsed.get()), NTE_BAD_PUBLIC_KEY));
  });
}
