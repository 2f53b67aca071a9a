#include "provider/software/key_agreement.h"

#include <gost_provider.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/hmac.h>

#include <algorithm>

#include "base/call_budget.h"
#include "provider/software/container_key.h"

namespace Dedidav::Platform {
namespace {

constexpr std::size_t kUkmSize = 8;
constexpr std::size_t kMacSize = 4;
constexpr std::size_t kGost28147Block = 8;

// Every GOST 28147-89 operation here uses the S-box set A, which OpenSSL's GOST engine takes for
// its MAC. Its ciphers default to another set, so each is told.

// RFC 7836, 4.4: the label of the key encryption key that a wrap derives.
constexpr BYTE kWrapLabel[] = {0x26, 0xBD, 0xB8, 0x78};
constexpr char kDiversificationMagic[] = "DIV1";

struct EphemeralRow {
  ALG_ID id;
  const char* keyOid;
};

constexpr EphemeralRow kEphemeral[] = {
    {CALG_GOST_EPHEMERAL_2001, szOID_GOST_KEY_2001},
    {CALG_GOST_EPHEMERAL_2012_256, szOID_GOST_KEY_2012_256},
    {CALG_GOST_EPHEMERAL_2012_512, szOID_GOST_KEY_2012_512},
};

struct BlobReader {
  ByteView rest;

  ByteView Take(std::size_t size) {
    Require(rest.size() >= size, NTE_BAD_DATA);
    const ByteView taken = rest.first(size);
    rest = rest.subspan(size);
    return taken;
  }

  DWORD Number() {
    DWORD number = 0;
    std::ranges::copy(Take(sizeof number), reinterpret_cast<BYTE*>(&number));
    return number;
  }
};

void AppendNumber(Bytes& out, DWORD number) { Append(out, BytesOf(number)); }

const char* TextAt(const BYTE* value) {
  Require(value != nullptr, ERROR_INVALID_PARAMETER);
  return reinterpret_cast<const char*>(value);
}

const EC_KEY* EcKeyOf(const SharedKey& key) {
  return Ossl::Check(static_cast<const EC_KEY*>(EVP_PKEY_get0(key.get())), NTE_BAD_PUBLIC_KEY);
}

// EC_GROUP_cmp tells two names apart before it looks at the numbers.
bool SameCurve(const EC_GROUP* a, const EC_GROUP* b) {
  using Group = Ossl::Owned<EC_GROUP, EC_GROUP_free>;
  const Group first(Ossl::Check(EC_GROUP_dup(a))), second(Ossl::Check(EC_GROUP_dup(b)));
  EC_GROUP_set_curve_name(first.get(), NID_undef);
  EC_GROUP_set_curve_name(second.get(), NID_undef);
  return EC_GROUP_cmp(first.get(), second.get(), nullptr) == 0;
}

// A curve may have two OIDs, one for signing and one for agreement. OpenSSL takes keys for two
// curves then, so the peer's point is put on our curve's name once the curves compare equal.
SharedKey OnCurveOf(const SharedKey& own, SharedKey peer) {
  if (EVP_PKEY_parameters_eq(own.get(), peer.get()) == 1) return peer;
  const EC_GROUP* const curve = EC_KEY_get0_group(EcKeyOf(own));
  Require(SameCurve(curve, EC_KEY_get0_group(EcKeyOf(peer))), NTE_BAD_PUBLIC_KEY);
  Ossl::Owned<EC_KEY, EC_KEY_free> point(Ossl::Check(EC_KEY_new()));
  Ossl::Check(EC_KEY_set_group(point.get(), curve));
  // A point belongs to its curve's name, so it moves by its coordinates.
  const Ossl::BigNumber x(Ossl::Check(BN_new())), y(Ossl::Check(BN_new()));
  Ossl::Check(EC_POINT_get_affine_coordinates(EC_KEY_get0_group(EcKeyOf(peer)),
                                              EC_KEY_get0_public_key(EcKeyOf(peer)), x.get(),
                                              y.get(), nullptr));
  Ossl::Check(EC_KEY_set_public_key_affine_coordinates(point.get(), x.get(), y.get()),
              NTE_BAD_PUBLIC_KEY);
  Ossl::Key moved(Ossl::Check(EVP_PKEY_new()));
  Ossl::Check(EVP_PKEY_assign(moved.get(), EVP_PKEY_get_base_id(own.get()), point.get()));
  static_cast<void>(point.release());  // `moved` has taken it
  return SharedKey(std::move(moved));
}

const CipherAlgorithm& Gost28147() { return FindCipherAlgorithm(CALG_GOST_28147); }

// ECB, for the 32 bytes of a key.
SecretBytes EncryptKey(ByteView kek, ByteView key, bool encrypt) {
  BlockCipher cipher(Gost28147(), kek, szOID_GOST_28147_SBOX_A);
  SecretBytes out(key.begin(), key.end());
  for (std::size_t at = 0; at < out.size(); at += cipher.size()) {
    encrypt ? cipher.Encrypt(&out[at], &out[at]) : cipher.Decrypt(&out[at], &out[at]);
  }
  return out;
}

}  // namespace

Bytes PublicKeyBlob(BYTE type, ALG_ID algorithm, ByteView publicKeyInfo) {
  Bytes blob = ToBytes(BytesOf(PUBLICKEYSTRUC{type, kBlobVersion, 0, algorithm}));
  Append(blob, publicKeyInfo);
  return blob;
}

// ----- ephemeral keys

EphemeralKey::EphemeralKey(ALG_ID algorithm, DWORD flags) : id_(algorithm) {
  const auto* const row = std::ranges::find(kEphemeral, algorithm, &EphemeralRow::id);
  Require(row != std::end(kEphemeral), NTE_BAD_ALGID);
  Require((flags & ~(CRYPT_EXPORTABLE | CRYPT_PREGEN)) == 0, NTE_BAD_FLAGS);
  algorithm_ = &FindKeyAlgorithm(row->keyOid);
  curve_ = algorithm_->exchangeCurve;
  if ((flags & CRYPT_PREGEN) == 0) Make();
}

bool EphemeralKey::IsEphemeral(ALG_ID algorithm) {
  return std::ranges::find(kEphemeral, algorithm, &EphemeralRow::id) != std::end(kEphemeral);
}

const SharedKey& EphemeralKey::key() const {
  Require(key_ != nullptr, NTE_BAD_KEY_STATE);
  return key_;
}

Bytes EphemeralKey::GetParam(DWORD parameter) {
  switch (parameter) {
    case KP_ALGID:
      return NumberParam(id_);
    case KP_KEYLEN:
      return NumberParam(algorithm_->lengths.usual);
    case KP_CURVE:
      return TextParam(curve_);
    default:
      Throw(NTE_BAD_TYPE);
  }
}

void EphemeralKey::SetParam(DWORD parameter, const BYTE* value) {
  switch (parameter) {
    case KP_CURVE:
      Require(key_ == nullptr, NTE_BAD_KEY_STATE);
      curve_ = TextAt(value);
      Require(Ossl::NidOf(curve_.c_str()) != NID_undef, NTE_BAD_DATA);
      return;
    case KP_X:
      Require(value == nullptr, NTE_BAD_DATA);  // a private key of the caller's is not taken
      Require(key_ == nullptr, NTE_BAD_KEY_STATE);
      return Make();
    default:
      Throw(NTE_BAD_TYPE);
  }
}

Bytes EphemeralKey::PublicKeyInfo() { return Ossl::Serialize(i2d_PUBKEY, key().get()); }

Bytes EphemeralKey::Export(Key* wrappingKey, DWORD blobType) {
  Require(wrappingKey == nullptr, NTE_BAD_KEY);
  Require(blobType == PUBLICKEYBLOB || blobType == PUBLICKEYBLOBEX, NTE_BAD_TYPE);
  return PublicKeyBlob(BYTE(blobType), id_, PublicKeyInfo());
}

void EphemeralKey::Make() { key_ = SharedKey(GenerateGostKeyPair(*algorithm_, curve_.c_str())); }

// ----- agreement

AgreedKey::AgreedKey(SharedKey own, SharedKey peer)
    : own_(std::move(own)), peer_(OnCurveOf(own_, std::move(peer))) {}

Bytes AgreedKey::GetParam(DWORD parameter) {
  switch (parameter) {
    case KP_ALGID:
      return NumberParam(wrapping_);
    case KP_CIPHER_PARAMETERS:
      return TextParam(szOID_GOST_28147_SBOX_A);
    default:
      Throw(NTE_BAD_TYPE);
  }
}

void AgreedKey::SetParam(DWORD parameter, const BYTE* value) {
  switch (parameter) {
    case KP_ALGID: {
      DWORD algorithm = 0;
      Require(value != nullptr, ERROR_INVALID_PARAMETER);
      std::copy_n(value, sizeof algorithm, reinterpret_cast<BYTE*>(&algorithm));
      Require(algorithm == CALG_GOST_WRAP_RFC4357 || algorithm == CALG_GOST_WRAP_RFC7836,
              NTE_BAD_ALGID);
      wrapping_ = algorithm;
      return;
    }
    case KP_CIPHER_PARAMETERS:
      Require(std::string_view(TextAt(value)) == szOID_GOST_28147_SBOX_A, NTE_BAD_DATA);
      return;
    default:
      Throw(NTE_BAD_TYPE);
  }
}

// RFC 4357, 5.2 and RFC 7836, 4.3 agree on a key with the UKM. RFC 4357, 6.5 then diversifies it
// with the UKM; RFC 7836 derives from it with 4.4 instead.
SecretBytes AgreedKey::KeyEncryptionKey(ByteView ukm) const {
  const SecretBytes agreed = Vko(own_, peer_, ukm);
  if (wrapping_ == CALG_GOST_WRAP_RFC4357) return DiversifyRfc4357(agreed, ukm);
  return KdfGostR3411_2012_256(agreed, kWrapLabel, ukm);
}

// RFC 4357, 6.3: UKM, the key encrypted in ECB, and the MAC of the key with the UKM as IV.
Bytes AgreedKey::Wrap(const SymmetricKey& key) {
  Require(key.exportable(), NTE_BAD_KEY_STATE);
  Bytes ukm(kUkmSize);
  Ossl::FillRandom(ukm);
  const SecretBytes kek = KeyEncryptionKey(ukm);
  Bytes out;
  AppendNumber(out, wrapping_);
  Append(out, ukm);
  const SecretBytes encrypted = EncryptKey(kek, key.material(), true);
  Append(out, encrypted);
  Append(out, Gost28147Mac(kek, ukm, key.material()));
  return out;
}

// RFC 4357, 6.4.
std::unique_ptr<SymmetricKey> AgreedKey::Unwrap(ByteView blob, DWORD flags) {
  Require((flags & ~CRYPT_EXPORTABLE) == 0, NTE_BAD_FLAGS);
  BlobReader in{blob};
  const auto header = in.Take(sizeof(BLOBHEADER));
  const ALG_ID algorithm = reinterpret_cast<const BLOBHEADER*>(header.data())->aiKeyAlg;
  Require(in.Number() == wrapping_, NTE_BAD_ALGID);
  const ByteView ukm = in.Take(kUkmSize);
  const ByteView encrypted = in.Take(SymmetricKey::kSize);
  const ByteView mac = in.Take(kMacSize);
  Require(in.rest.empty(), NTE_BAD_DATA);
  const SecretBytes kek = KeyEncryptionKey(ukm);
  const SecretBytes key = EncryptKey(kek, encrypted, false);
  const Bytes expected = Gost28147Mac(kek, ukm, key);
  Require(CRYPTO_memcmp(expected.data(), mac.data(), kMacSize) == 0, NTE_BAD_DATA);
  return std::make_unique<SymmetricKey>(algorithm, key, (flags & CRYPT_EXPORTABLE) != 0);
}

SharedKey AgreementKeyOf(Key& key) {
  if (auto* const pair = dynamic_cast<ContainerKey*>(&key)) return pair->PrivateKey();
  if (auto* const ephemeral = dynamic_cast<EphemeralKey*>(&key)) return ephemeral->key();
  Throw(NTE_BAD_KEY);
}

// ----- diversification

// RFC 4357, 6.5, once for each 8 bytes of the data; or RFC 7836, 4.4, over all of it.
std::unique_ptr<SymmetricKey> DiversifyKey(const SymmetricKey& base, ByteView blob) {
  BlobReader in{blob};
  const auto* const header =
      reinterpret_cast<const BLOBHEADER*>(in.Take(sizeof(BLOBHEADER)).data());
  Require(header->bVersion == kBlobVersion, NTE_BAD_DATA);
  const DWORD method = in.Number();
  Require(Equal(in.Take(4), AsBytes(kDiversificationMagic)), NTE_BAD_DATA);
  const ByteView data = in.Take(in.Number());
  const ByteView padding = in.Take(8);
  Require(in.rest.empty() && std::ranges::all_of(padding, [](BYTE b) { return b == 0; }),
          NTE_BAD_DATA);
  Require(!data.empty(), NTE_BAD_DATA);

  SecretBytes key(base.material().begin(), base.material().end());
  if (method == CALG_GOST_DIVERSIFY_RFC4357) {
    Require(data.size() % kUkmSize == 0, NTE_BAD_DATA);
    for (std::size_t at = 0; at < data.size(); at += kUkmSize) {
      key = DiversifyRfc4357(key, data.subspan(at, kUkmSize));
    }
  } else {
    Require(method == CALG_GOST_DIVERSIFY_RFC7836, NTE_BAD_ALGID);
    key = KdfGostR3411_2012_256(key, kWrapLabel, data);
  }
  return std::make_unique<SymmetricKey>(header->aiKeyAlg, key, base.exportable());
}

// ----- building blocks

SecretBytes Vko(const SharedKey& own, const SharedKey& peer, ByteView ukm) {
  ChargeWork(Work::kPublicKeyOperation);
  const Ossl::KeyContext context(Ossl::Check(EVP_PKEY_CTX_new(own.get(), nullptr)));
  Ossl::Check(EVP_PKEY_derive_init(context.get()));
  Ossl::Check(EVP_PKEY_derive_set_peer(context.get(), peer.get()), NTE_BAD_PUBLIC_KEY);
  Ossl::Check(EVP_PKEY_CTX_ctrl(context.get(), -1, -1, EVP_PKEY_CTRL_SET_IV, int(Size(ukm)),
                                const_cast<BYTE*>(ukm.data())));
  SecretBytes agreed(SymmetricKey::kSize);
  std::size_t size = agreed.size();
  Ossl::Check(EVP_PKEY_derive(context.get(), agreed.data(), &size));
  Require(size == agreed.size(), NTE_FAIL);
  return agreed;
}

// HMAC_GOSTR3411_2012_256(key, 01 | label | 00 | seed | 01 00)
SecretBytes KdfGostR3411_2012_256(ByteView key, ByteView label, ByteView seed) {
  Bytes input = {0x01};
  Append(input, label);
  input.push_back(0x00);
  Append(input, seed);
  Append(input, Bytes{0x01, 0x00});
  SecretBytes out(SymmetricKey::kSize);
  unsigned size = 0;
  Ossl::Check(HMAC(Ossl::DigestByOid(szOID_GOST_HASH_2012_256), key.data(), int(Size(key)),
                   input.data(), input.size(), out.data(), &size) != nullptr);
  Require(size == out.size(), NTE_FAIL);
  return out;
}

// Eight times: the sums of the key's 32-bit words that the bits of one byte of the UKM select, and
// of the others, are the IV with which the key encrypts itself in CFB.
SecretBytes DiversifyRfc4357(ByteView key, ByteView ukm) {
  Require(ukm.size() == kUkmSize && key.size() == SymmetricKey::kSize, NTE_BAD_DATA);
  SecretBytes current(key.begin(), key.end());
  for (const BYTE selector : ukm) {
    std::uint32_t sums[2] = {0, 0};
    for (int bit = 0; bit < 8; ++bit) {
      std::uint32_t word = 0;
      for (int byte = 3; byte >= 0; --byte) word = (word << 8) | current[bit * 4 + byte];
      sums[((selector >> bit) & 1) != 0 ? 0 : 1] += word;
    }
    Bytes iv(kGost28147Block);
    for (int i = 0; i < 4; ++i) {
      iv[i] = BYTE(sums[0] >> (8 * i));
      iv[4 + i] = BYTE(sums[1] >> (8 * i));
    }
    // CFB, by blocks, with the S-boxes of the wrapping.
    BlockCipher cipher(Gost28147(), current, szOID_GOST_28147_SBOX_A);
    SecretBytes next = current;
    for (std::size_t at = 0; at < next.size(); at += kGost28147Block) {
      cipher.Encrypt(iv.data(), iv.data());
      for (std::size_t i = 0; i < kGost28147Block; ++i) iv[i] = next[at + i] ^= iv[i];
    }
    current = std::move(next);
  }
  return current;
}

// The MAC of GOST 28147-89 starts from zero; one with an IV is the same over data whose first block
// is XORed with it.
Bytes Gost28147Mac(ByteView key, ByteView iv, ByteView data) {
  Require(iv.size() == kGost28147Block && data.size() >= kGost28147Block, NTE_BAD_DATA);
  SecretBytes input(data.begin(), data.end());
  for (std::size_t i = 0; i < iv.size(); ++i) input[i] ^= iv[i];
  Ossl::Start();
  const Ossl::Key macKey(Ossl::Check(
      EVP_PKEY_new_mac_key(NID_id_Gost28147_89_MAC, nullptr, key.data(), int(Size(key)))));
  const Ossl::DigestContext context(Ossl::Check(EVP_MD_CTX_new()));
  Ossl::Check(EVP_DigestSignInit(context.get(), nullptr,
                                 Ossl::Check(EVP_get_digestbynid(NID_id_Gost28147_89_MAC)), nullptr,
                                 macKey.get()));
  Ossl::Check(EVP_DigestSignUpdate(context.get(), input.data(), input.size()));
  Bytes mac(kMacSize);
  std::size_t size = mac.size();
  Ossl::Check(EVP_DigestSignFinal(context.get(), mac.data(), &size));
  Require(size == kMacSize, NTE_FAIL);
  return mac;
}

}  // namespace Dedidav::Platform
