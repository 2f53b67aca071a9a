/*
 * Holds one GOST session key inside a CryptoAPI provider and runs messages, diversification and
 * key transport on it. GenerateKey, ImportKey and DiversifyKey all end in TakeKey, which sets the
 * mode, reads the block size and draws an IV; operations that use the key fail with NTE_BAD_KEY
 * before that. Encrypt and Decrypt share the key's running state and one pending flag for the IV,
 * so pieces must come in order and the IV must be in place before the first. ExportKey and
 * ImportKey mirror each other, step by step.
 */
#include "encryption/symmetric_algorithm.h"

#include <gost_provider.h>

#include <algorithm>

#include "base/crypt_calls.h"
#include "base/der.h"
#include "messages/strict_mode.h"
#include "support/configuration.h"
#include "support/encoding.h"

namespace Dedidav::PKI::CAdES {
namespace {

using enum SymmetricCipher;

// The mode that runs on across the calls of a message and keeps its length.
constexpr DWORD kRunningMode = CRYPT_MODE_OFB;
// In bytes; also the least that put_DiversData accepts.
constexpr std::size_t kRandomDiversDataSize = 40;
constexpr char kDiversificationMagic[] = "DIV1";
constexpr char kFieldSeparator = ':';

struct CipherRow {
  SymmetricCipher cipher;
  ALG_ID id;
};

constexpr CipherRow kCiphers[] = {
    {kGost28147, CALG_GOST_28147},
    {kGost2015With64BitBlock, CALG_GOST_2015_64},
    {kGost2015With128BitBlock, CALG_GOST_2015_128},
};

// How a key is wrapped for the key of a certificate.
struct RecipientRow {
  const char* keyOid;
  ALG_ID ephemeral;
  const char* curve;  // when the certificate names none
  // False holds the row to RFC 4357 wrapping, whatever the page or the configuration chose.
  bool followsExportMode;
};

constexpr RecipientRow kRecipients[] = {
    {szOID_GOST_KEY_2001, CALG_GOST_EPHEMERAL_2001, szOID_GOST_CURVE_256_EXCHANGE, false},
    {szOID_GOST_KEY_2012_256, CALG_GOST_EPHEMERAL_2012_256, szOID_GOST_CURVE_256_EXCHANGE, true},
    {szOID_GOST_KEY_2012_512, CALG_GOST_EPHEMERAL_2012_512, szOID_GOST_CURVE_512, true},
};

// The projected C string is compared with a string_view, so the match is by text and not by
// pointer. A key algorithm outside the table cannot be used for ExportKey or ImportKey.
const RecipientRow& RecipientRowOf(std::string_view keyOid) {
  const auto* const row = std::ranges::find(kRecipients, keyOid, &RecipientRow::keyOid);
  Require(row != std::end(kRecipients), CRYPT_E_UNKNOWN_ALGO);
  return *row;
}

const char* KeyOidOf(const CERT_PUBLIC_KEY_INFO& info) {
  // Callers turn the result into a string_view, which must not be built from a null pointer.
  Require(info.Algorithm.pszObjId != nullptr, CRYPT_E_UNKNOWN_ALGO);
  return info.Algorithm.pszObjId;
}

// GostR3410-PublicKeyParameters ::= SEQUENCE { publicKeyParamSet OBJECT IDENTIFIER, ... }. The
// ephemeral key goes on the recipient's own curve, whatever the table says.
std::string CurveOf(const CERT_PUBLIC_KEY_INFO& info, const RecipientRow& row) {
  try {
    return Der::Reader(AsBytes(info.Algorithm.Parameters)).Enter().ReadOid();
  } catch (const CAtlException&) {
    // Reached when the parameters are absent or do not begin with a sequence that holds an OID.
    return row.curve;
  }
}

void SetKeyNumber(HCRYPTKEY key, DWORD parameter, DWORD value) {
  Check(CryptSetKeyParam(key, parameter, reinterpret_cast<const BYTE*>(&value), 0));
}

Bytes ExportBlob(HCRYPTKEY key, HCRYPTKEY wrapping, DWORD type) {
  return Query(
      [&](BYTE* data, DWORD* size) { return CryptExportKey(key, wrapping, type, 0, data, size); });
}

CCryptKey ImportBlob(HCRYPTPROV provider, ByteView blob, HCRYPTKEY wrapping, DWORD flags = 0) {
  CCryptKey key;
  Check(CryptImportKey(provider, blob.data(), Size(blob), wrapping, flags, key.put()));
  return key;
}

// Importing a public key blob under a private key is what performs the key agreement, so the
// result is the agreed key and not the recipient's public key. The first import only serves to get
// the certificate's key into blob form.
CCryptKey ImportPublicKeyBlob(HCRYPTPROV provider, const CERT_PUBLIC_KEY_INFO& info,
                              HCRYPTKEY privateKey) {
  const CCryptKey recipient = ImportPublicKey(provider, info);
  return ImportBlob(provider, ExportBlob(recipient.get(), 0, PUBLICKEYBLOB), privateKey);
}

Bytes DecodeHex(std::string_view text) {
  std::optional<Bytes> bytes = FromHex(text);
  Require(bytes.has_value(), E_INVALIDARG);
  return std::move(*bytes);
}

}  // namespace

bool CPPCadesSymmetricAlgorithmObject::ReadLegacyPluginSymmetricExport() {
  bool on = false;
  CfgReadFlag(WIDE("\\config\\cades\\LegacyPluginSymmetricExport"), &on);
  return on;
}

HRESULT CPPCadesSymmetricAlgorithmObject::GenerateKey(SymmetricCipher cipher) {
  return Guard([&] {
    // The old key goes before the cipher is checked, so a failure leaves the object without a key.
    Reset();
    const auto* const row = std::ranges::find(kCiphers, cipher, &CipherRow::cipher);
    Require(row != std::end(kCiphers), E_INVALIDARG);
    CCryptProv provider = AcquireVerifyContext(PROV_GOST_2012_256);
    CadesUtils::CheckProvType(provider.get());
    CCryptKey key;
    Check(CryptGenKey(provider.get(), row->id, CRYPT_EXPORTABLE, key.put()));
    TakeKey(std::move(provider), std::move(key));
  });
}

HRESULT CPPCadesSymmetricAlgorithmObject::DiversifyKey(
    std::shared_ptr<CPPCadesSymmetricAlgorithmObject>* diversified) {
  return Guard([&] {
    // Checked first, because the random data below is drawn from the provider that comes with the
    // key.
    const HCRYPTKEY base = RequireKey();
    if (diversData_.empty()) diversData_ = GenerateRandom(provider_.get(), kRandomDiversDataSize);
    const ALG_ID method =
        algId_ == CALG_GOST_28147 ? CALG_GOST_DIVERSIFY_RFC4357 : CALG_GOST_DIVERSIFY_RFC7836;
    // A blob header (type, version, two reserved bytes, algorithm), then the method, the four
    // letters of the magic without a terminator, the length of the data, the data and 8 zero
    // bytes. With 40 bytes of data that makes 20 + 40 + 8 = 68 bytes.
    Bytes blob = {GOST_DIVERSIFICATION_BLOB, 0x20, 0, 0};
    Append(blob, BytesOf(algId_));
    Append(blob, BytesOf(method));
    Append(blob, AsBytes(std::string_view(kDiversificationMagic)));
    Append(blob, BytesOf(Size(diversData_)));
    Append(blob, diversData_);
    Append(blob, Bytes(8));

    auto result = std::make_shared<CPPCadesSymmetricAlgorithmObject>();
    result->diversData_ = diversData_;
    // TakeKey gives the new object its own IV and the running mode, even if SetMode changed this
    // one. The page's export choice is not carried over either.
    result->TakeKey(ShareContext(provider_.get()), ImportBlob(provider_.get(), blob, base));
    *diversified = std::move(result);
    // The caller finds the data that was used in the new object. Clearing it here makes the next
    // call draw fresh bytes, and so derive another key, unless put_DiversData comes first.
    diversData_.clear();
  });
}

HRESULT CPPCadesSymmetricAlgorithmObject::Encrypt(std::string_view base64, bool final,
                                                  std::string* hex) {
  return Guard([&] {
    const HCRYPTKEY key = RequireKey();
    Bytes data = StringToBlobA(base64, CRYPT_STRING_BASE64_ANY | CRYPT_STRING_STRICT);
    ApplyPendingIv();
    const DWORD length = Size(data);
    DWORD needed = length;
    // Without a buffer the call only reports the output size, which padding can raise: 5 bytes
    // padded to a block of 8 need 8. The buffer then grows to that size but never shrinks below
    // the input.
    Check(CryptEncrypt(key, 0, final, 0, nullptr, &needed, 0));
    data.resize(std::max(needed, length));
    DWORD produced = length;
    Check(CryptEncrypt(key, 0, final, 0, data.data(), &produced, Size(data)));
    data.resize(produced);
    *hex = ToHex(data);
    // Falls only after success, so if the first piece fails, the next call sets the IV again.
    ivPending_ = false;
  });
}

HRESULT CPPCadesSymmetricAlgorithmObject::Decrypt(std::string_view hex, bool final,
                                                  std::string* base64) {
  return Guard([&] {
    const HCRYPTKEY key = RequireKey();
    Bytes data = DecodeHex(hex);
    ApplyPendingIv();
    DWORD length = Size(data);
    // Decrypts in place, which works because the plaintext is no longer than the ciphertext.
    Check(CryptDecrypt(key, 0, final, 0, data.data(), &length));
    data.resize(length);
    *base64 = data.empty() ? std::string() : BlobToStringA(data, CRYPT_STRING_BASE64);
    ivPending_ = false;
  });
}

// The recipient agrees a key with a fresh ephemeral key pair, which wraps ours.
HRESULT CPPCadesSymmetricAlgorithmObject::ExportKey(const Certificate& recipient,
                                                    std::string* text) {
  return Guard([&] {
    const CERT_PUBLIC_KEY_INFO& info = recipient->GetContext().GetPublicKeyInfo();
    const RecipientRow& row = RecipientRowOf(KeyOidOf(info));
    const HCRYPTKEY key = RequireKey();

    CCryptKey ephemeral;
    // CRYPT_PREGEN puts off making the key pair until its parameters are known. The curve must
    // therefore be set first, and setting KP_X with no data then generates the pair.
    Check(CryptGenKey(provider_.get(), row.ephemeral, CRYPT_EXPORTABLE | CRYPT_PREGEN,
                      ephemeral.put()));
    const std::string curve = CurveOf(info, row);
    Check(CryptSetKeyParam(ephemeral.get(), KP_CURVE, reinterpret_cast<const BYTE*>(curve.c_str()),
                           0));
    Check(CryptSetKeyParam(ephemeral.get(), KP_X, nullptr, 0));
    const Bytes ephemeralBlob = ExportBlob(ephemeral.get(), 0, PUBLICKEYBLOBEX);

    // Agreed here from the ephemeral private key and the recipient's public key. ImportKey reaches
    // the same key from the ephemeral public key and the certificate's private key.
    const CCryptKey agreed = ImportPublicKeyBlob(provider_.get(), info, ephemeral.get());
    SetKeyNumber(agreed.get(), KP_ALGID, WrappingFor(KeyOidOf(info)));
    const Bytes parameters = GetKeyParam(agreed.get(), KP_CIPHER_PARAMETERS);
    const Bytes wrapped = ExportBlob(key, agreed.get(), SIMPLEBLOB);
    *text = ToHex(parameters) + kFieldSeparator + ToHex(ephemeralBlob) + kFieldSeparator +
            ToHex(wrapped);
  });
}

// A failure leaves no key.
HRESULT CPPCadesSymmetricAlgorithmObject::ImportKey(std::string_view text, const Certificate& own,
                                                    std::optional<std::string_view> pin) {
  return Guard([&] {
    Reset();
    const std::size_t first = text.find(kFieldSeparator);
    Require(first != std::string_view::npos, E_INVALIDARG);
    const std::size_t second = text.find(kFieldSeparator, first + 1);
    Require(second != std::string_view::npos, E_INVALIDARG);
    Bytes parameters = DecodeHex(text.substr(0, first));
    // For "aa:bb:cc" the separators are at 2 and 5, so this field starts at 3 and has 5 - 2 - 1 =
    // 2 digits.
    const Bytes ephemeral = DecodeHex(text.substr(first + 1, second - first - 1));
    const Bytes wrapped = DecodeHex(text.substr(second + 1));
    // CryptSetKeyParam is given no length for this value, so the terminating null has to mark its
    // end.
    if (parameters.empty() || parameters.back() != 0) parameters.push_back(0);  // it is text

    const ATL2::CCertContext& context = own->GetContext();
    Require(context.get() != nullptr, E_FAIL);  // as ExportKey, which reads the key first
    DWORD keySpec = 0;
    CCryptProv provider = AcquireCertificatePrivateKey(context.get(), 0, &keySpec);
    CadesUtils::CheckProvType(provider.get());
    // Set before the private key is put to use in the agreement below. An absent or empty PIN sets
    // nothing.
    if (pin && !pin->empty()) SetProvPin(provider.get(), PP_KEYEXCHANGE_PIN, *pin);
    const CCryptKey userKey = GetUserKey(provider.get(), keySpec);
    const CCryptKey agreed = ImportBlob(provider.get(), ephemeral, userKey.get());
    // The wrapping is worked out from the own certificate and this object's settings, not read
    // from the text, so it has to match the choice made at export. It is set before the wrapped
    // key is imported.
    SetKeyNumber(agreed.get(), KP_ALGID, WrappingFor(KeyOidOf(context.GetPublicKeyInfo())));
    Check(CryptSetKeyParam(agreed.get(), KP_CIPHER_PARAMETERS, parameters.data(), 0));
    CCryptKey key = ImportBlob(provider.get(), wrapped, agreed.get(), CRYPT_EXPORTABLE);
    TakeKey(std::move(provider), std::move(key));
    iv_.clear();  // the sender's IV comes apart from the key
  });
}

HRESULT CPPCadesSymmetricAlgorithmObject::SetMode(DWORD mode) {
  return Guard([&] { SetKeyNumber(RequireKey(), KP_MODE, mode); });
}

HRESULT CPPCadesSymmetricAlgorithmObject::SetPadding(DWORD padding) {
  return Guard([&] { SetKeyNumber(RequireKey(), KP_PADDING, padding); });
}

HRESULT CPPCadesSymmetricAlgorithmObject::get_IV(std::string* hex) const {
  return Guard([&] { *hex = ToHex(iv_); });
}

// Two digits for each byte of a block at least; a longer IV is cut to the block.
HRESULT CPPCadesSymmetricAlgorithmObject::put_IV(std::string_view hex) {
  return Guard([&] {
    Bytes iv = DecodeHex(hex);
    // KP_IV is later passed as a bare pointer, from which the provider reads a whole block, so a
    // shorter IV must not get in. A 64-bit block needs 16 digits, a 128-bit block 32.
    Require(iv.size() >= blockSize_, E_INVALIDARG);
    iv_ = std::move(iv);
  });
}

HRESULT CPPCadesSymmetricAlgorithmObject::get_DiversData(std::string* hex) const {
  return Guard([&] { *hex = ToHex(diversData_); });
}

HRESULT CPPCadesSymmetricAlgorithmObject::put_DiversData(std::string_view hex) {
  return Guard([&] {
    Bytes data = DecodeHex(hex);
    // At least 40 bytes, or 80 digits.
    Require(data.size() >= kRandomDiversDataSize, E_INVALIDARG);
    diversData_ = std::move(data);
  });
}

HRESULT CPPCadesSymmetricAlgorithmObject::put_LegacyPluginSymmetricExport(bool on) {
  return Guard([&] { legacyExport_ = on; });
}

// The key is destroyed before its provider is released. The page's own choice in legacyExport_
// survives, while the configured default is read afresh.
void CPPCadesSymmetricAlgorithmObject::Reset() {
  diversData_.clear();
  iv_.clear();
  key_.reset();
  provider_.reset();
  ivPending_ = true;
  exportByDefault_ = ReadLegacyPluginSymmetricExport();
}

// The block length is the key's own, and a new key starts its messages from a random IV.
void CPPCadesSymmetricAlgorithmObject::TakeKey(CCryptProv provider, CCryptKey key) {
  SetKeyNumber(key.get(), KP_MODE, kRunningMode);
  algId_ = GetKeyValue(key.get(), KP_ALGID);
  // KP_BLOCKLEN is in bits: 64 gives 8 bytes, 128 gives 16.
  blockSize_ = GetKeyValue(key.get(), KP_BLOCKLEN) / 8;
  iv_ = GenerateRandom(provider.get(), DWORD(blockSize_));
  ivPending_ = true;
  // The members change hands after the calls that can fail. Callers come with key_ empty, since
  // this line would otherwise release an old provider ahead of its key.
  provider_ = std::move(provider);
  key_ = std::move(key);
}

// Called for every piece, but acts only until one has succeeded; setting the IV again would
// restart the cipher in the middle of a message. After ImportKey the IV is empty and nothing is
// set until put_IV supplies one.
void CPPCadesSymmetricAlgorithmObject::ApplyPendingIv() {
  if (!ivPending_ || iv_.empty()) return;
  Check(CryptSetKeyParam(key_.get(), KP_IV, iv_.data(), 0));
}

HCRYPTKEY CPPCadesSymmetricAlgorithmObject::RequireKey() const {
  Require(bool(key_), NTE_BAD_KEY);
  return key_.get();
}

// The page's choice wins over the configured default, and true selects RFC 7836. A 2001 key gets
// RFC 4357 either way.
ALG_ID CPPCadesSymmetricAlgorithmObject::WrappingFor(std::string_view keyOid) const {
  const bool modern =
      RecipientRowOf(keyOid).followsExportMode && legacyExport_.value_or(exportByDefault_);
  return modern ? CALG_GOST_WRAP_RFC7836 : CALG_GOST_WRAP_RFC4357;
}

}  // namespace Dedidav::PKI::CAdES
