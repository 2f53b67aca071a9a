// The GOST ciphers' modes, key agreement, wrapping and diversification, through CryptoAPI.
#include <gost_provider.h>

#include "base/crypt_calls.h"
#include "provider/handles.h"
#include "provider/software/key_agreement.h"
#include "support/expect.h"

namespace Dedidav {
namespace {

using Platform::SymmetricKey;

// Checks the provider's symmetric side through CryptoAPI handles: known vectors, padding,
// parameters, key transport between two parties and diversification. KnownKey gives a handle for a
// key that the test knows; Encrypt and Decrypt run one piece of a message on it, with the chaining
// state kept in the handle between calls. Wrap and Unwrap are the two ends of a transport and meet
// in the Transport blobs. Generated and derived keys are compared by what they encrypt. The last
// test calls the derivation function directly.
Bytes Hex(std::string_view text) { return FromHex(text).value(); }

CCryptProv Verifier() { return AcquireVerifyContext(PROV_GOST_2012_256); }

// No blob carries a key in the clear, so a known one is put straight into the handle table.
CCryptKey KnownKey(ALG_ID algorithm, std::string_view material) {
  return CCryptKey(Platform::KeyHandles().Add(
      std::make_shared<SymmetricKey>(algorithm, Hex(material), /*exportable=*/true)));
}

void SetNumber(HCRYPTKEY key, DWORD parameter, DWORD value) {
  Check(CryptSetKeyParam(key, parameter, reinterpret_cast<const BYTE*>(&value), 0));
}

// The first call has no buffer and just asks for the length. The second works in place: length
// goes in as the plaintext's size and comes out as the ciphertext's. Ten bytes as a final piece in
// CBC with 8-byte blocks need 16, so the buffer grows to 16 and length is set back to 10.
Bytes Encrypt(HCRYPTKEY key, Bytes data, bool final) {
  DWORD length = Size(data);
  Check(CryptEncrypt(key, 0, final, 0, nullptr, &length, 0));
  const DWORD size = Size(data);
  data.resize(std::max(length, size));
  length = size;
  Check(CryptEncrypt(key, 0, final, 0, data.data(), &length, Size(data)));
  data.resize(length);
  return data;
}

// Works on its own copy, so the caller can decrypt the same ciphertext again. With final, ECB and
// CBC padding is checked and taken off: 16 bytes may come back as 10.
Bytes Decrypt(HCRYPTKEY key, Bytes data, bool final) {
  DWORD length = Size(data);
  Check(CryptDecrypt(key, 0, final, 0, data.data(), &length));
  data.resize(length);
  return data;
}

constexpr char kKuznyechikKey[] =
    "8899aabbccddeeff0011223344556677fedcba98765432100123456789abcdef";
constexpr char kKuznyechikText[] =
    "1122334455667700ffeeddccbbaa998800112233445566778899aabbcceeff0a"
    "112233445566778899aabbcceeff0a002233445566778899aabbcceeff0a0011";
constexpr char kKuznyechikIv[] = "1234567890abcef0a1b2c3d4e5f00112";
constexpr char kMagmaKey[] = "ffeeddccbbaa99887766554433221100f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff";
constexpr char kMagmaText[] = "92def06b3c130a59db54c704f8189d204a98fb2e67a8024c8912409b17b57e41";
constexpr char kMagmaIv[] = "1234567890abcdef";

struct Vector {
  ALG_ID algorithm;
  DWORD mode;
  const char* key;
  // One block long. For ECB and CBC its size is also the place of the split, so it is given for
  // ECB too, which chains nothing.
  const char* iv;
  const char* plaintext;
  const char* ciphertext;  // may be the start only, where the standard's IV is longer than a block
};

// GOST R 34.12-2015 and R 34.13-2015. The standard's CBC, CFB and OFB examples take an IV of
// several blocks, so only their first block is CryptoAPI's. The rest is as `openssl enc` with the
// GOST engine made it: in the mode itself where OpenSSL has it, and else by chaining its
// single-block encryption (CBC from a zero IV) as the mode says. So is all of GOST 28147-89.
const Vector kVectors[] = {
    {CALG_GOST_2015_128, CRYPT_MODE_ECB, kKuznyechikKey, kKuznyechikIv, kKuznyechikText,
     "7f679d90bebc24305a468d42b9d4edcdb429912c6e0032f9285452d76718d08b"
     "f0ca33549d247ceef3f5a5313bd4b157d0b09ccde830b9eb3a02c4c5aa8ada98"},
    {CALG_GOST_2015_128, CRYPT_MODE_CBC, kKuznyechikKey, kKuznyechikIv, kKuznyechikText,
     "689972d4a085fa4d90e52e3d6d7dcc27abf170b2b226c3010ccfa136d659cdaa"
     "ca719272ab1d438e15507d521ecd5522e01108ff8d9d3a6d8ca2a533fa614e71"},
    {CALG_GOST_2015_128, CRYPT_MODE_CFB, kKuznyechikKey, kKuznyechikIv, kKuznyechikText,
     "81800a59b1842b24ff1f795e897abd9568c1b99c4df59cc7951e3739b5b3cdbf"
     "073f4dd2d6deb3cfb026545f7af1d8e8e1c852e9a8567162dbb5da7f66dea926"},
    {CALG_GOST_2015_128, CRYPT_MODE_OFB, kKuznyechikKey, kKuznyechikIv, kKuznyechikText,
     "81800a59b1842b24ff1f795e897abd95779146db2d93a94ed93cf68b32397f19"
     "e93c9e57441d870545f24036a58ceea3cf3f0061d56423545b960d864cc868da"},
    {CALG_GOST_2015_64, CRYPT_MODE_ECB, kMagmaKey, kMagmaIv, kMagmaText,
     "2b073f0494f372a0de70e715d3556e4811d8d9e9eacfbc1e7c68260996c67efb"},
    {CALG_GOST_2015_64, CRYPT_MODE_CBC, kMagmaKey, kMagmaIv, kMagmaText,
     "96d1b05eea683919f396b78c1d47bb616183e2cca976a4babe9ce87d6fa73cf2"},
    {CALG_GOST_2015_64, CRYPT_MODE_CFB, kMagmaKey, kMagmaIv, kMagmaText,
     "db37e0e266903c83b571ee29cca54ce791fabcb3abbe2fe3ff5d972d770f6ae9"},
    {CALG_GOST_2015_64, CRYPT_MODE_OFB, kMagmaKey, kMagmaIv, kMagmaText,
     "db37e0e266903c8331340c48dcbead127193f8746455692c527d38b4e3feedd2"},
    {CALG_GOST_28147, CRYPT_MODE_CBC, kMagmaKey, kMagmaIv, kMagmaText,
     "b8f393903563f3b6c145ca356cb846b8422381c80f49cde4d2ae4604c98138d6"},
    {CALG_GOST_28147, CRYPT_MODE_CFB, kMagmaKey, kMagmaIv,
     "92def06b3c130a59db54c704f8189d204a98fb2e", "b19d6e0c443fcc24f63f7fc4dc0562c77442b4da"},
    {CALG_GOST_28147, CRYPT_MODE_OFB, kMagmaKey, kMagmaIv,
     "92def06b3c130a59db54c704f8189d204a98fb2e", "8619331e133967df2de76e2f0edc19f174a59083"},
};

class Vectors : public testing::TestWithParam<Vector> {};

// In two pieces: the modes that keep the length run on from the middle of a block.
TEST_P(Vectors, EncryptAndDecryptInPieces) {
  const Vector& vector = GetParam();
  const Bytes plaintext = Hex(vector.plaintext);
  const Bytes expected = Hex(vector.ciphertext);
  const bool keepsLength = vector.mode == CRYPT_MODE_CFB || vector.mode == CRYPT_MODE_OFB;
  // 5 falls inside a block of either size, so the second call has to go on with what is left of
  // the first call's key stream. ECB and CBC take whole blocks until the final call, so they split
  // after one.
  const std::size_t split = keepsLength ? 5 : Hex(vector.iv).size();
  const std::size_t blocks = GetParam().algorithm == CALG_GOST_2015_128 ? 16 : 8;

  const bool whole = expected.size() == plaintext.size();  // else only the start is known
  for (const bool encrypting : {true, false}) {
    if (!encrypting && !whole) continue;
    // A new key for each direction, so decryption starts at the IV and not at the state that
    // encryption left.
    const CCryptKey key = KnownKey(vector.algorithm, vector.key);
    SetNumber(key.get(), KP_MODE, vector.mode);
    Check(CryptSetKeyParam(key.get(), KP_IV, Hex(vector.iv).data(), 0));
    EXPECT_EQ(GetKeyValue(key.get(), KP_BLOCKLEN), blocks * 8);
    const Bytes& input = encrypting ? plaintext : expected;
    const auto run = encrypting ? Encrypt : Decrypt;
    // Without the final flag, ECB and CBC add no padding.
    Bytes out = run(key.get(), Bytes(input.begin(), input.begin() + long(split)), false);
    Append(out, run(key.get(), Bytes(input.begin() + long(split), input.end()), keepsLength));
    const Bytes& want = encrypting ? expected : plaintext;
    EXPECT_EQ(ToHex(ByteView(out).first(want.size())), ToHex(want));
  }
}

INSTANTIATE_TEST_SUITE_P(Standards, Vectors, testing::ValuesIn(kVectors));

TEST(Padding, IsPkcs5AndIsChecked) {
  const CCryptKey key = KnownKey(CALG_GOST_2015_64, kMagmaKey);
  SetNumber(key.get(), KP_MODE, CRYPT_MODE_CBC);
  const Bytes ten(10, 0xAB);
  // PKCS #5 fills up with bytes that hold their own number: 10 bytes get six of value 6, and 8
  // bytes get a whole block of value 8.
  const Bytes encrypted = Encrypt(key.get(), ten, true);
  EXPECT_EQ(encrypted.size(), 16U);
  EXPECT_EQ(Decrypt(key.get(), encrypted, true), ten);
  EXPECT_EQ(Encrypt(key.get(), Bytes(8, 1), true).size(), 16U);  // a whole block of padding

  // Changing the block before the last changes the last padding byte alone, from 6 to 7; a change
  // of the last block itself would leave valid padding once in 256 runs.
  constexpr std::size_t kBlockSize = 8;
  Bytes broken = encrypted;
  // Index 16 - 8 - 1 = 7, the last byte of the first block. CBC XORs it into the last byte of the
  // second, where 7 then asks for seven bytes of 7 and finds 6 before it.
  broken[broken.size() - kBlockSize - 1] ^= 1;
  EXPECT_FAILS(NTE_BAD_DATA, Decrypt(key.get(), broken, true));
  // Five bytes are no whole block: decryption cannot take them even as a final piece, and
  // encryption pads them in a final piece alone.
  EXPECT_FAILS(NTE_BAD_DATA, Decrypt(key.get(), Bytes(5), true));
  EXPECT_FAILS(NTE_BAD_DATA, Encrypt(key.get(), Bytes(5), false));
  EXPECT_EQ(Decrypt(key.get(), encrypted, true), ten);  // the failures ended their messages
}

TEST(Parameters, RefuseOtherModesAndPaddings) {
  const CCryptKey key = KnownKey(CALG_GOST_28147, kMagmaKey);
  for (const DWORD mode : {0U, 5U, 6U}) {
    const DWORD value = mode;
    EXPECT_LAST_ERROR(NTE_BAD_DATA, CryptSetKeyParam(key.get(), KP_MODE,
                                                     reinterpret_cast<const BYTE*>(&value), 0));
  }
  for (const DWORD padding : {0U, 2U, 3U}) {
    EXPECT_LAST_ERROR(NTE_BAD_DATA, CryptSetKeyParam(key.get(), KP_PADDING,
                                                     reinterpret_cast<const BYTE*>(&padding), 0));
  }
  // The key was not given a mode, so CFB is what it began with: the refusals changed nothing.
  EXPECT_EQ(GetKeyValue(key.get(), KP_MODE), CRYPT_MODE_CFB);
}

TEST(Encryption, WithAShortBufferChangesNeitherDataNorState) {
  const CCryptKey key = KnownKey(CALG_GOST_2015_128, kKuznyechikKey);
  SetNumber(key.get(), KP_MODE, CRYPT_MODE_CBC);
  Bytes data(20, 7);
  DWORD length = 20;
  // In CBC with 16-byte blocks, 20 bytes pad to 32, but the buffer holds 20. The call must say how
  // much room it wants and leave the data alone, so that a caller can enlarge the buffer and
  // repeat it.
  EXPECT_LAST_ERROR(ERROR_MORE_DATA,
                    CryptEncrypt(key.get(), 0, TRUE, 0, data.data(), &length, Size(data)));
  EXPECT_EQ(length, 32U);
  EXPECT_EQ(data, Bytes(20, 7));

  // A key that did not see the failed call. If that call had moved the first key's chaining state
  // on, the two ciphertexts would differ.
  const CCryptKey fresh = KnownKey(CALG_GOST_2015_128, kKuznyechikKey);
  SetNumber(fresh.get(), KP_MODE, CRYPT_MODE_CBC);
  const Bytes iv = GetKeyParam(key.get(), KP_IV);
  Check(CryptSetKeyParam(fresh.get(), KP_IV, iv.data(), 0));
  EXPECT_EQ(Encrypt(key.get(), data, true), Encrypt(fresh.get(), data, true));
}

TEST(Keys, AreMadeInAVerificationContextOfTheGostFamilyOnly) {
  const CCryptProv provider = Verifier();
  for (const ALG_ID algorithm : {CALG_GOST_28147, CALG_GOST_2015_64, CALG_GOST_2015_128}) {
    CCryptKey key;
    Check(CryptGenKey(provider.get(), algorithm, CRYPT_EXPORTABLE, key.put()));
    EXPECT_EQ(GetKeyValue(key.get(), KP_ALGID), algorithm);
    EXPECT_EQ(GetKeyValue(key.get(), KP_KEYLEN), 256U);
  }
  EXPECT_LAST_ERROR(NTE_BAD_ALGID, CryptGenKey(AcquireVerifyContext(PROV_RSA_AES).get(),
                                               CALG_GOST_28147, 0, CCryptKey().put()));
}

// ----- agreement and wrapping

struct Party {
  CCryptProv provider;
  // A PUBLICKEYBLOB, as Wrap imports it.
  Bytes publicKeyInfo;
};

// Takes the public key through its certificate form and a key handle to a blob, so a transport
// covers those conversions too. CRYPT_NEWKEYSET fails on a container that exists, so two parties
// in one test need different names.
Party Recipient(const WString& name, DWORD type) {
  CCryptProv provider = AcquireContext(name, {}, type, CRYPT_NEWKEYSET);
  Check(CryptGenKey(provider.get(), AT_KEYEXCHANGE, 0, CCryptKey().put()));
  auto info = ExportPublicKeyInfo(provider.get(), AT_KEYEXCHANGE);
  const CCryptKey key = ImportPublicKey(provider.get(), *info);
  DWORD size = 0;
  Check(CryptExportKey(key.get(), 0, PUBLICKEYBLOB, 0, nullptr, &size));
  Bytes blob(size);
  Check(CryptExportKey(key.get(), 0, PUBLICKEYBLOB, 0, blob.data(), &size));
  return {std::move(provider), blob};
}

Bytes ExportBlob(HCRYPTKEY key, HCRYPTKEY wrapping, DWORD type) {
  DWORD size = 0;
  Check(CryptExportKey(key, wrapping, type, 0, nullptr, &size));
  Bytes blob(size);
  Check(CryptExportKey(key, wrapping, type, 0, blob.data(), &size));
  return blob;
}

// What wrapping means depends on the blob. For a public key blob it is the private key to agree
// with, and the result is the agreed key; for a SIMPLEBLOB it is the agreed key that unwraps; for
// a diversification blob it is the base key.
CCryptKey ImportBlob(HCRYPTPROV provider, ByteView blob, HCRYPTKEY wrapping, DWORD flags = 0) {
  CCryptKey key;
  Check(CryptImportKey(provider, blob.data(), Size(blob), wrapping, flags, key.put()));
  return key;
}

struct Transport {
  Bytes ephemeral;  // PUBLICKEYBLOBEX
  Bytes wrapped;    // SIMPLEBLOB
};

// The sender's end: a one-time key pair agrees with the recipient's public key, and the agreed key
// wraps key. The one-time public key travels along, since the recipient needs it to reach the same
// agreed key.
Transport Wrap(HCRYPTKEY key, ByteView recipient, ALG_ID ephemeralId, const char* curve,
               ALG_ID wrapping) {
  const CCryptProv provider = Verifier();
  CCryptKey ephemeral;
  // CRYPT_PREGEN puts off the making of the key pair, so that the curve can be set first. Setting
  // KP_X to null then makes it, so the order of these three calls matters.
  Check(CryptGenKey(provider.get(), ephemeralId, CRYPT_EXPORTABLE | CRYPT_PREGEN, ephemeral.put()));
  Check(CryptSetKeyParam(ephemeral.get(), KP_CURVE, reinterpret_cast<const BYTE*>(curve), 0));
  Check(CryptSetKeyParam(ephemeral.get(), KP_X, nullptr, 0));
  const CCryptKey agreed = ImportBlob(provider.get(), recipient, ephemeral.get());
  // Selects the wrapping for the SIMPLEBLOB export below, so it has to come before it.
  SetNumber(agreed.get(), KP_ALGID, wrapping);
  return {ExportBlob(ephemeral.get(), 0, PUBLICKEYBLOBEX),
          ExportBlob(key, agreed.get(), SIMPLEBLOB)};
}

// The mirror of Wrap: the own private key with the ephemeral public key gives the same agreed key.
// wrapping must be the one that the sender chose, or the import fails.
CCryptKey Unwrap(HCRYPTPROV provider, const Transport& transport, ALG_ID wrapping) {
  const CCryptKey own = GetUserKey(provider, AT_KEYEXCHANGE);
  const CCryptKey agreed = ImportBlob(provider, transport.ephemeral, own.get());
  SetNumber(agreed.get(), KP_ALGID, wrapping);
  return ImportBlob(provider, transport.wrapped, agreed.get(), CRYPT_EXPORTABLE);
}

// The same ciphertext under the same IV.
void ExpectSameKey(HCRYPTKEY a, HCRYPTKEY b) {
  // Both keys get the IV of a, so a difference in the ciphertexts comes from the key itself, its
  // algorithm or its mode. The IV that b had is overwritten.
  const Bytes iv = GetKeyParam(a, KP_IV);
  Check(CryptSetKeyParam(b, KP_IV, iv.data(), 0));
  const Bytes data(40, 3);
  EXPECT_EQ(Encrypt(a, data, true), Encrypt(b, data, true));
}

struct WrapCase {
  DWORD recipientType;
  ALG_ID ephemeral;
  const char* curve;  // another name of the recipient's curve, where it has one
  ALG_ID wrapping;
  ALG_ID cipher;
};

class Wrapping : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, CarriesTheKeyAndItsAlgorithmToTheRecipientOnly) {
  const WrapCase& c = GetParam();
  const Party recipient = Recipient(u"recipient", c.recipientType);
  const CCryptProv sender = Verifier();
  CCryptKey key;
  Check(CryptGenKey(sender.get(), c.cipher, CRYPT_EXPORTABLE, key.put()));

  const Transport transport =
      Wrap(key.get(), recipient.publicKeyInfo, c.ephemeral, c.curve, c.wrapping);
  const CCryptKey received = Unwrap(recipient.provider.get(), transport, c.wrapping);
  EXPECT_EQ(GetKeyValue(received.get(), KP_ALGID), c.cipher);
  ExpectSameKey(key.get(), received.get());

  const Party other = Recipient(u"other", c.recipientType);
  // The other private key leads to another agreed key, and the check value in the blob exposes it:
  // the result must be an error and not a wrong key.
  EXPECT_FAILS(NTE_BAD_DATA, Unwrap(other.provider.get(), transport, c.wrapping));
  Transport tampered = transport;
  tampered.wrapped[20] ^= 1;
  EXPECT_FAILS(NTE_BAD_DATA, Unwrap(recipient.provider.get(), tampered, c.wrapping));
  const ALG_ID otherWrapping =
      c.wrapping == CALG_GOST_WRAP_RFC4357 ? CALG_GOST_WRAP_RFC7836 : CALG_GOST_WRAP_RFC4357;
  // Not the error of the two cases above: a wrong choice of algorithm is told apart from damaged
  // data.
  EXPECT_FAILS(NTE_BAD_ALGID, Unwrap(recipient.provider.get(), transport, otherWrapping));
}

// Together the cases cover both wrappings and the three ciphers. PROV_GOST_2012_256 comes twice,
// with the curve once under its signing and once under its exchange identifier.
INSTANTIATE_TEST_SUITE_P(
    Families, Wrapping,
    testing::Values(WrapCase{PROV_GOST_2001, CALG_GOST_EPHEMERAL_2001, szOID_GOST_CURVE_256_SIGN,
                             CALG_GOST_WRAP_RFC4357, CALG_GOST_28147},
                    WrapCase{PROV_GOST_2012_256, CALG_GOST_EPHEMERAL_2012_256,
                             szOID_GOST_CURVE_256_SIGN, CALG_GOST_WRAP_RFC7836, CALG_GOST_2015_128},
                    WrapCase{PROV_GOST_2012_256, CALG_GOST_EPHEMERAL_2012_256,
                             szOID_GOST_CURVE_256_EXCHANGE, CALG_GOST_WRAP_RFC4357,
                             CALG_GOST_2015_64},
                    WrapCase{PROV_GOST_2012_512, CALG_GOST_EPHEMERAL_2012_512, szOID_GOST_CURVE_512,
                             CALG_GOST_WRAP_RFC7836, CALG_GOST_2015_128}));

TEST(Agreement, RefusesAnotherCurveAndAKeyThatMayNotLeave) {
  const Party recipient = Recipient(u"recipient", PROV_GOST_2012_256);
  const CCryptProv provider = Verifier();
  CCryptKey ephemeral;
  Check(CryptGenKey(provider.get(), CALG_GOST_EPHEMERAL_2012_256, CRYPT_PREGEN, ephemeral.put()));
  const char curve[] = "1.2.643.2.2.35.2";  // another 256-bit curve
  Check(CryptSetKeyParam(ephemeral.get(), KP_CURVE, reinterpret_cast<const BYTE*>(curve), 0));
  Check(CryptSetKeyParam(ephemeral.get(), KP_X, nullptr, 0));
  EXPECT_FAILS(NTE_BAD_PUBLIC_KEY,
               ImportBlob(provider.get(), recipient.publicKeyInfo, ephemeral.get()));

  CCryptKey fixed;
  Check(CryptGenKey(provider.get(), CALG_GOST_28147, 0, fixed.put()));
  CCryptKey fresh;
  // Without CRYPT_PREGEN the pair is made at once, on a default curve that suits the recipient. So
  // the agreement works, and the refusal comes from fixed, which was made without
  // CRYPT_EXPORTABLE.
  Check(CryptGenKey(provider.get(), CALG_GOST_EPHEMERAL_2012_256, 0, fresh.put()));
  const CCryptKey agreed = ImportBlob(provider.get(), recipient.publicKeyInfo, fresh.get());
  EXPECT_FAILS(NTE_BAD_KEY_STATE, ExportBlob(fixed.get(), agreed.get(), SIMPLEBLOB));
}

// ----- diversification

Bytes DiversificationBlob(ALG_ID algorithm, ALG_ID method, ByteView data) {
  // The header takes 4 bytes and the two identifiers 4 each, so the tag starts at offset 12; then
  // come the data's length, the data and 8 zero bytes. The test below breaks the blob by these
  // offsets.
  Bytes blob = {GOST_DIVERSIFICATION_BLOB, Platform::kBlobVersion, 0, 0};
  Append(blob, BytesOf(algorithm));
  Append(blob, BytesOf(method));
  Append(blob, AsBytes("DIV1"));
  Append(blob, BytesOf(Size(data)));
  Append(blob, data);
  Append(blob, Bytes(8));
  return blob;
}

TEST(Diversification, DependsOnTheDataAndTheMethodOnly) {
  const CCryptProv provider = Verifier();
  const CCryptKey base = KnownKey(CALG_GOST_28147, kMagmaKey);
  const Bytes data(40, 0x5A);
  Bytes other = data;
  // One bit in the last of 40 bytes, so the whole of the data has to count.
  other[39] ^= 1;
  const auto diversify = [&](ALG_ID method, ByteView with) {
    return ImportBlob(provider.get(), DiversificationBlob(CALG_GOST_28147, method, with),
                      base.get());
  };
  // With the IV and the plaintext fixed, the ciphertext stands for the derived key.
  const auto ciphertext = [&](const CCryptKey& key) {
    const Bytes zero(8);
    Check(CryptSetKeyParam(key.get(), KP_IV, zero.data(), 0));
    return Encrypt(key.get(), Bytes(16), true);
  };
  for (const ALG_ID method : {CALG_GOST_DIVERSIFY_RFC4357, CALG_GOST_DIVERSIFY_RFC7836}) {
    const Bytes first = ciphertext(diversify(method, data));
    // Derived a second time: nothing random may go in, or two parties could not reach the same
    // key.
    EXPECT_EQ(first, ciphertext(diversify(method, data)));
    EXPECT_NE(first, ciphertext(diversify(method, other)));
    EXPECT_NE(first, ciphertext(KnownKey(CALG_GOST_28147, kMagmaKey)));
  }
  EXPECT_NE(ciphertext(diversify(CALG_GOST_DIVERSIFY_RFC4357, data)),
            ciphertext(diversify(CALG_GOST_DIVERSIFY_RFC7836, data)));
  Bytes broken = DiversificationBlob(CALG_GOST_28147, CALG_GOST_DIVERSIFY_RFC7836, data);
  broken[12] = 'X';
  EXPECT_FAILS(NTE_BAD_DATA, ImportBlob(provider.get(), broken, base.get()));
  // The first 30 bytes end inside the data, though the length field still says 40.
  EXPECT_FAILS(NTE_BAD_DATA, ImportBlob(provider.get(), ByteView(broken).first(30), base.get()));
}

// RFC 7836, A.1.4.
TEST(Derivation, MatchesTheStandardsVector) {
  const Bytes key = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  // The arguments are the key, the label and the seed. The expected text is in capitals because
  // ToHex writes them.
  EXPECT_EQ(ToHex(Platform::KdfGostR3411_2012_256(key, Hex("26bdb878"), Hex("af21434145656378"))),
            "A1AA5F7DE402D7B3D323F2991C8D4534013137010A83754FD0AF6D7CD4922ED9");
}

}  // namespace
}  // namespace Dedidav
