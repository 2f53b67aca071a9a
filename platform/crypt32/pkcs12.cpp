// PKCS12_parse would do, but for a file with several keys, of which it drops all but one.
#include "crypt32/pkcs12.h"

#include <openssl/pkcs12.h>
#include <openssl/provider.h>

#include "base/der.h"

namespace Dedidav::Platform {
namespace {

constexpr HRESULT kWrongPassword = HRESULT_FROM_WIN32(ERROR_INVALID_PASSWORD);

// A file names the work that its password costs. This is many times what any exporter asks for.
constexpr std::int64_t kMostIterations = 5'000'000;

void FreeSafes(STACK_OF(PKCS7) * safes) { sk_PKCS7_pop_free(safes, PKCS7_free); }
void FreeBags(STACK_OF(PKCS12_SAFEBAG) * bags) {
  sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
}
void FreeText(char* text) { OPENSSL_free(text); }

using Pfx = Ossl::Owned<PKCS12, PKCS12_free>;
using Safes = Ossl::Owned<STACK_OF(PKCS7), FreeSafes>;
using Bags = Ossl::Owned<STACK_OF(PKCS12_SAFEBAG), FreeBags>;
using KeyInfo = Ossl::Owned<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free>;

// Many exporters still cover the certificates with RC2, which OpenSSL has moved aside. Where that
// module is missing, only such files fail.
void LoadLegacyCiphers() {
  [[maybe_unused]] static const OSSL_PROVIDER* const legacy =
      OSSL_PROVIDER_try_load(nullptr, "legacy", /*retain_fallbacks=*/1);
  ERR_clear_error();
}

void LimitIterations(std::int64_t count) {
  Require(count >= 0 && count <= kMostIterations, CRYPT_E_ASN1_LARGE);
}

// The parameters are SEQUENCE { salt, iterationCount, ... }, either directly (RFC 7292, C) or as
// those of the key derivation function of PBES2 (RFC 8018, A.4).
void LimitIterations(const X509_ALGOR* scheme) {
  const Bytes encoded = Ossl::Serialize(i2d_X509_ALGOR, scheme);
  const auto enterParameters = [](Der::Reader input) {
    Der::Reader algorithm = input.Enter();
    algorithm.ReadOid();
    return algorithm.Enter();
  };
  Der::Reader parameters = enterParameters(Der::Reader(encoded));
  if (parameters.NextIs(Der::kSequence)) parameters = enterParameters(parameters);
  parameters.Read(Der::kOctetString);
  LimitIterations(parameters.ReadInteger());
}

// An exporter marks a key that is for signatures only with a key-usage attribute.
DWORD KeySpecOf(const PKCS8_PRIV_KEY_INFO* info) {
  const ASN1_TYPE* const usage =
      PKCS8_get_attr(const_cast<PKCS8_PRIV_KEY_INFO*>(info), NID_key_usage);
  const bool signsOnly = usage && usage->type == V_ASN1_BIT_STRING &&
                         usage->value.bit_string->length > 0 &&
                         usage->value.bit_string->data[0] == KEY_SIG;
  return signsOnly ? AT_SIGNATURE : AT_KEYEXCHANGE;
}

WString FriendlyNameOf(PKCS12_SAFEBAG* bag) {
  const Ossl::Owned<char, FreeText> name(PKCS12_get_friendlyname(bag));
  return name ? ToWide(name.get()) : WString();
}

class PfxReader {
 public:
  explicit PfxReader(WStringView password) : utf8_(3 * password.size() + 1) {
    char* const text = reinterpret_cast<char*>(utf8_.data());
    if (!password.empty()) {
      Check(WideCharToMultiByte(CP_UTF8, 0, password.data(), static_cast<int>(Size(password)), text,
                                static_cast<int>(Size(utf8_)), nullptr, nullptr));
    }
    password_ = text;
  }

  PfxContents Read(PKCS12* pfx) && {
    if (PKCS12_mac_present(pfx)) VerifyMac(pfx);
    const Safes safes(Ossl::Check(PKCS12_unpack_authsafes(pfx), CRYPT_E_ASN1_CORRUPT));
    for (int i = 0; i < sk_PKCS7_num(safes.get()); ++i) {
      ReadBags(OpenSafe(sk_PKCS7_value(safes.get(), i)).get());
    }
    return std::move(contents_);
  }

 private:
  static constexpr int kTerminated = -1;

  void VerifyMac(PKCS12* pfx) {
    const ASN1_INTEGER* iterations = nullptr;
    PKCS12_get0_mac(nullptr, nullptr, nullptr, &iterations, pfx);
    LimitIterations(ASN1_INTEGER_get(iterations));

    // "No password" is an empty text to some exporters, and no text at all to others.
    if (*password_ == '\0' && PKCS12_verify_mac(pfx, nullptr, 0)) {
      password_ = nullptr;
      return;
    }
    Ossl::Check(PKCS12_verify_mac(pfx, password_, kTerminated), kWrongPassword);
    ERR_clear_error();
  }

  Bags OpenSafe(PKCS7* safe) const {
    if (!PKCS7_type_is_encrypted(safe)) {
      return Bags(Ossl::Check(PKCS12_unpack_p7data(safe), CRYPT_E_ASN1_CORRUPT));
    }
    LimitIterations(Ossl::Check(safe->d.encrypted, CRYPT_E_ASN1_CORRUPT)->enc_data->algorithm);
    return Bags(Ossl::Check(PKCS12_unpack_p7encdata(safe, password_, kTerminated), kWrongPassword));
  }

  // OpenSSL's parser has bounded the depth. Secret bags, and what is not X.509, are passed over.
  void ReadBags(const STACK_OF(PKCS12_SAFEBAG) * bags) {
    for (int i = 0; i < sk_PKCS12_SAFEBAG_num(bags); ++i) {
      PKCS12_SAFEBAG* const bag = sk_PKCS12_SAFEBAG_value(bags, i);
      switch (PKCS12_SAFEBAG_get_nid(bag)) {
        case NID_keyBag:
          ReadKey(PKCS12_SAFEBAG_get0_p8inf(bag));
          break;
        case NID_pkcs8ShroudedKeyBag:
          ReadKey(DecryptKey(bag).get());
          break;
        case NID_certBag:
          if (PKCS12_SAFEBAG_get_bag_nid(bag) == NID_x509Certificate) ReadCertificate(bag);
          break;
        case NID_crlBag:
          if (PKCS12_SAFEBAG_get_bag_nid(bag) == NID_x509Crl) ReadCrl(bag);
          break;
        case NID_safeContentsBag:
          ReadBags(PKCS12_SAFEBAG_get0_safes(bag));
          break;
      }
    }
  }

  KeyInfo DecryptKey(const PKCS12_SAFEBAG* bag) const {
    const X509_ALGOR* scheme = nullptr;
    X509_SIG_get0(PKCS12_SAFEBAG_get0_pkcs8(bag), &scheme, nullptr);
    LimitIterations(scheme);
    return KeyInfo(Ossl::Check(PKCS12_decrypt_skey(bag, password_, kTerminated), kWrongPassword));
  }

  void ReadKey(const PKCS8_PRIV_KEY_INFO* info) {
    contents_.keys.push_back(
        {Ossl::Key(Ossl::Check(EVP_PKCS82PKEY(info), NTE_BAD_KEY)), KeySpecOf(info)});
  }

  void ReadCertificate(PKCS12_SAFEBAG* bag) {
    const Ossl::Certificate certificate(
        Ossl::Check(PKCS12_SAFEBAG_get1_cert(bag), CRYPT_E_ASN1_CORRUPT));
    contents_.certificates.push_back(
        {Ossl::Serialize(i2d_X509, certificate.get()), FriendlyNameOf(bag)});
  }

  void ReadCrl(const PKCS12_SAFEBAG* bag) {
    const Ossl::Crl crl(Ossl::Check(PKCS12_SAFEBAG_get1_crl(bag), CRYPT_E_ASN1_CORRUPT));
    contents_.crls.push_back(Ossl::Serialize(i2d_X509_CRL, crl.get()));
  }

  SecretBytes utf8_;  // a UTF-16 unit takes at most 3 bytes
  const char* password_;
  PfxContents contents_;
};

}  // namespace

PfxContents ReadPfx(ByteView pfx, WStringView password) {
  const Pfx parsed = Ossl::Parse<Pfx>(d2i_PKCS12, pfx);
  LoadLegacyCiphers();
  return PfxReader(password).Read(parsed.get());
}

}  // namespace Dedidav::Platform
