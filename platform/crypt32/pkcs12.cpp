// PKCS12_parse would do, but for a file with several keys, of which it drops all but one.
#include "crypt32/pkcs12.h"

#include <openssl/pkcs12.h>
#include <openssl/provider.h>

namespace Dedidav::Platform {
namespace {

constexpr HRESULT kWrongPassword = HRESULT_FROM_WIN32(ERROR_INVALID_PASSWORD);

// A file names the work that its password costs, and one call must not hang the browser on it. All
// the key derivations of one file together may cost this many iterations of PBKDF2 with SHA-256,
// about a second. Exporters ask for a few thousand for each of the three in a usual file.
constexpr std::int64_t kMostDerivationWork = 2'000'000;

// What an iteration costs by its hash, measured against one of PBKDF2 with SHA-256. Of the others
// SHA-1 costs the most, since its 20 bytes take two rounds for a 32-byte key. GOST R 34.11-2012
// costs eight to seventeen, GOST R 34.11-94 fifty. One unit of scrypt's N·r·p costs about one.
constexpr std::int64_t kOtherIterationWork = 3;
constexpr std::int64_t kGostIterationWork = 50;

// scrypt's block size and parallelism are 8 and 1 in what exporters write. Their product with N is
// the work, which the budget bounds; these keep each one sane on its own. OpenSSL refuses memory
// beyond 32 MiB itself.
constexpr std::int64_t kMostScryptBlockSize = 64;
constexpr std::int64_t kMostScryptParallelism = 64;

void FreeSafes(STACK_OF(PKCS7) * safes) { sk_PKCS7_pop_free(safes, PKCS7_free); }
void FreeBags(STACK_OF(PKCS12_SAFEBAG) * bags) {
  sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
}
void FreeText(char* text) { OPENSSL_free(text); }

using Pfx = Ossl::Owned<PKCS12, PKCS12_free>;
using Safes = Ossl::Owned<STACK_OF(PKCS7), FreeSafes>;
using Bags = Ossl::Owned<STACK_OF(PKCS12_SAFEBAG), FreeBags>;
using KeyInfo = Ossl::Owned<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free>;
using PbeParameters = Ossl::Owned<PBEPARAM, PBEPARAM_free>;
using Pbes2Parameters = Ossl::Owned<PBE2PARAM, PBE2PARAM_free>;
using Pbkdf2Parameters = Ossl::Owned<PBKDF2PARAM, PBKDF2PARAM_free>;
using ScryptParameters = Ossl::Owned<SCRYPT_PARAMS, SCRYPT_PARAMS_free>;

// Many exporters still cover the certificates with RC2, which OpenSSL has moved aside. Where that
// module is missing, only such files fail.
void LoadLegacyCiphers() {
  [[maybe_unused]] static const OSSL_PROVIDER* const legacy =
      OSSL_PROVIDER_try_load(nullptr, "legacy", /*retain_fallbacks=*/1);
  ERR_clear_error();
}

template <class Parameters>
Parameters UnpackParameters(const ASN1_ITEM* shape, const X509_ALGOR* algorithm) {
  return Parameters(static_cast<typename Parameters::pointer>(
      Ossl::Check(ASN1_TYPE_unpack_sequence(shape, algorithm->parameter), CRYPT_E_ASN1_CORRUPT)));
}

// A count that the file gives, up to `most`. An absent one is the default of 1.
std::int64_t CountOf(const ASN1_INTEGER* count, std::int64_t most) {
  std::int64_t value = 1;
  Require(!count || ASN1_INTEGER_get_int64(&value, count) == 1, CRYPT_E_ASN1_LARGE);
  Require(value >= 0 && value <= most, CRYPT_E_ASN1_LARGE);
  return value;
}

std::int64_t IterationWorkOf(int digest) {
  switch (digest) {
    case NID_sha256:
    case NID_hmacWithSHA256:
      return 1;
    case NID_id_GostR3411_94:
    case NID_id_GostR3411_2012_256:
    case NID_id_GostR3411_2012_512:
    case NID_id_HMACGostR3411_94:
    case NID_id_tc26_hmac_gost_3411_2012_256:
    case NID_id_tc26_hmac_gost_3411_2012_512:
      return kGostIterationWork;
    default:
      return kOtherIterationWork;
  }
}

std::int64_t IterationsWork(const ASN1_INTEGER* iterations, int digest) {
  const std::int64_t weight = IterationWorkOf(digest);
  return CountOf(iterations, kMostDerivationWork / weight) * weight;
}

// RFC 8018, A.2: PBKDF2-params ::= SEQUENCE { salt, iterationCount INTEGER,
//   keyLength INTEGER OPTIONAL, prf AlgorithmIdentifier DEFAULT algid-hmacWithSHA1 }
std::int64_t Pbkdf2Work(const X509_ALGOR* function) {
  const auto parameters = UnpackParameters<Pbkdf2Parameters>(ASN1_ITEM_rptr(PBKDF2PARAM), function);
  const int prf = parameters->prf ? OBJ_obj2nid(parameters->prf->algorithm) : NID_hmacWithSHA1;
  return IterationsWork(parameters->iter, prf);
}

// RFC 7914, 7.1: scrypt-params ::= SEQUENCE { salt OCTET STRING, costParameter INTEGER,
//   blockSize INTEGER, parallelizationParameter INTEGER, keyLength INTEGER OPTIONAL }
std::int64_t ScryptWork(const X509_ALGOR* function) {
  const auto parameters =
      UnpackParameters<ScryptParameters>(ASN1_ITEM_rptr(SCRYPT_PARAMS), function);
  const std::int64_t blockSize = CountOf(parameters->blockSize, kMostScryptBlockSize);
  const std::int64_t parallelism =
      CountOf(parameters->parallelizationParameter, kMostScryptParallelism);
  return CountOf(parameters->costParameter, kMostDerivationWork) * blockSize * parallelism;
}

// RFC 8018, A.4: PBES2-params ::= SEQUENCE { keyDerivationFunc, encryptionScheme }. A function
// whose cost is not known here is not run.
std::int64_t Pbes2Work(const X509_ALGOR* scheme) {
  const auto parameters = UnpackParameters<Pbes2Parameters>(ASN1_ITEM_rptr(PBE2PARAM), scheme);
  switch (OBJ_obj2nid(parameters->keyfunc->algorithm)) {
    case NID_id_pbkdf2:
      return Pbkdf2Work(parameters->keyfunc);
    case NID_id_scrypt:
      return ScryptWork(parameters->keyfunc);
    default:
      Throw(NTE_BAD_ALGID);
  }
}

// The other schemes, of RFC 7292, C and of RFC 8018, A.3, derive with SHA-1 or an older hash:
// pkcs-12PbeParams and PBEParameter are both SEQUENCE { salt OCTET STRING, iterations INTEGER }.
std::int64_t SchemeWork(const X509_ALGOR* scheme) {
  if (OBJ_obj2nid(scheme->algorithm) == NID_pbes2) return Pbes2Work(scheme);
  const auto parameters = UnpackParameters<PbeParameters>(ASN1_ITEM_rptr(PBEPARAM), scheme);
  return IterationsWork(parameters->iter, NID_sha1);
}

// The work that a file's password costs, counted before it is spent. Past the budget the file is
// refused with CRYPT_E_ASN1_LARGE.
class DerivationBudget {
 public:
  void Spend(std::int64_t work) {
    Require(work <= kMostDerivationWork - spent_, CRYPT_E_ASN1_LARGE);
    spent_ += work;
  }

 private:
  std::int64_t spent_ = 0;
};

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

  // Every derivation that shows before the first one runs is counted first, so that a file past
  // the budget costs no derivation at all. The keys inside an encrypted safe show only once it is
  // open, and are counted then, before theirs.
  PfxContents Read(PKCS12* pfx) && {
    const bool hasMac = PKCS12_mac_present(pfx) != 0;
    if (hasMac) budget_.Spend(MacWork(pfx));
    const Safes safes(Ossl::Check(PKCS12_unpack_authsafes(pfx), CRYPT_E_ASN1_CORRUPT));
    const int count = sk_PKCS7_num(safes.get());
    std::vector<Bags> opened(count);
    for (int i = 0; i < count; ++i) {
      PKCS7* const safe = sk_PKCS7_value(safes.get(), i);
      if (PKCS7_type_is_encrypted(safe)) {
        budget_.Spend(SchemeWork(EncryptionOf(safe)));
      } else {
        opened[i] = Bags(Ossl::Check(PKCS12_unpack_p7data(safe), CRYPT_E_ASN1_CORRUPT));
        SpendOnKeys(opened[i].get());
      }
    }

    if (hasMac) VerifyMac(pfx);
    for (int i = 0; i < count; ++i) {
      if (opened[i]) continue;
      opened[i] = Decrypt(sk_PKCS7_value(safes.get(), i));
      SpendOnKeys(opened[i].get());
    }
    for (const Bags& bags : opened) ReadBags(bags.get());
    return std::move(contents_);
  }

 private:
  static constexpr int kTerminated = -1;

  static const X509_ALGOR* EncryptionOf(const PKCS7* safe) {
    return Ossl::Check(safe->d.encrypted, CRYPT_E_ASN1_CORRUPT)->enc_data->algorithm;
  }

  // RFC 7292, 4: the MAC's key comes from the password with the MAC's own hash, by the function
  // of RFC 7292, B, or for the GOST hashes by PBKDF2. With no password, two are tried.
  std::int64_t MacWork(const PKCS12* pfx) const {
    const X509_ALGOR* digest = nullptr;
    const ASN1_INTEGER* iterations = nullptr;
    PKCS12_get0_mac(nullptr, &digest, nullptr, &iterations, pfx);
    const int attempts = *password_ == '\0' ? 2 : 1;
    return attempts * IterationsWork(iterations, OBJ_obj2nid(digest->algorithm));
  }

  void VerifyMac(PKCS12* pfx) {
    // "No password" is an empty text to some exporters, and no text at all to others.
    if (*password_ == '\0' && PKCS12_verify_mac(pfx, nullptr, 0)) {
      password_ = nullptr;
      return;
    }
    Ossl::Check(PKCS12_verify_mac(pfx, password_, kTerminated), kWrongPassword);
    ERR_clear_error();
  }

  Bags Decrypt(PKCS7* safe) const {
    return Bags(Ossl::Check(PKCS12_unpack_p7encdata(safe, password_, kTerminated), kWrongPassword));
  }

  void SpendOnKeys(const STACK_OF(PKCS12_SAFEBAG) * bags) {
    for (int i = 0; i < sk_PKCS12_SAFEBAG_num(bags); ++i) {
      const PKCS12_SAFEBAG* const bag = sk_PKCS12_SAFEBAG_value(bags, i);
      switch (PKCS12_SAFEBAG_get_nid(bag)) {
        case NID_pkcs8ShroudedKeyBag:
          budget_.Spend(SchemeWork(SchemeOf(bag)));
          break;
        case NID_safeContentsBag:
          SpendOnKeys(PKCS12_SAFEBAG_get0_safes(bag));
          break;
      }
    }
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

  static const X509_ALGOR* SchemeOf(const PKCS12_SAFEBAG* bag) {
    const X509_ALGOR* scheme = nullptr;
    X509_SIG_get0(PKCS12_SAFEBAG_get0_pkcs8(bag), &scheme, nullptr);
    return scheme;
  }

  KeyInfo DecryptKey(const PKCS12_SAFEBAG* bag) const {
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
  DerivationBudget budget_;
  PfxContents contents_;
};

}  // namespace

PfxContents ReadPfx(ByteView pfx, WStringView password) {
  const Pfx parsed = Ossl::ParseWhole<Pfx>(d2i_PKCS12, pfx);
  LoadLegacyCiphers();
  return PfxReader(password).Read(parsed.get());
}

}  // namespace Dedidav::Platform
