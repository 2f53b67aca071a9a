#include "crypt32/envelope.h"

#include <gost_provider.h>

#include "cms/signer_info.h"
#include "crypt32/agree_recipient.h"
#include "crypt32/signer_records.h"
#include "provider/key_services.h"

namespace Dedidav::Platform {
namespace {

constexpr Der::Tag kKekRecipient = Der::Context(2);
constexpr DWORD kOtherRecipient = 4;

constexpr char kEncryptedData[] = "1.2.840.113549.1.7.6";
constexpr int kEncryptedDataVersion = 2;  // with unprotected attributes

constexpr std::size_t kMagmaMacSize = 8;
constexpr std::size_t kKuznyechikMacSize = 16;

// OpenSSL asks for the MAC of the modes that have one before it decrypts anything, but the MAC
// comes after the content. The envelope that it reads has this in its place until then.
Bytes PlaceholderMac(std::string_view cipher) {
  std::size_t size = 0;
  if (cipher == szOID_GOST_2015_64_CTR_ACPKM_OMAC) size = kMagmaMacSize;
  if (cipher == szOID_GOST_2015_128_CTR_ACPKM_OMAC) size = kKuznyechikMacSize;
  if (size == 0) return {};
  return Der::Encode(kUnprotectedAttributes,
                     Der::Sequence({Der::Oid(szOID_GOST_CMS_MAC_ATTRIBUTE),
                                    Der::Encode(Der::kSet, Der::Octets(Bytes(size)))}));
}

}  // namespace

Envelope::Envelope(ByteView message, const EnvelopedHeader& header) {
  const auto taken = [&](HeaderField field) { return header.Taken(message, field); };
  const ByteView recipients = taken(HeaderField::kRecipientInfos);
  for (Der::Reader items(Der::Reader(recipients).Read(Der::kSet).content); !items.AtEnd();) {
    recipients_.push_back(ToBytes(items.Read().encoded));
  }
  Require(!recipients_.empty(), CRYPT_E_RECIPIENT_NOT_FOUND);
  const ByteView algorithm = taken(HeaderField::kContentEncryptionAlgorithm);
  encryptedContent_ = Der::Sequence({taken(HeaderField::kEncryptedContentType), algorithm});
  mac_ = PlaceholderMac(Der::Reader(algorithm).Enter().ReadOid());
  der_ = Der::Sequence(
      {Der::Oid(szOID_RSA_envelopedData),
       Der::Encode(Der::Context(0),
                   Der::Sequence({taken(HeaderField::kVersion), taken(HeaderField::kOriginatorInfo),
                                  recipients, encryptedContent_, mac_}))});
}

ByteView Envelope::Recipient(std::size_t index) const {
  Require(index < RecipientCount(), CRYPT_E_INVALID_INDEX);
  return recipients_[index];
}

// The originator's key is the caller's bits with the parameters that the message gives them: an
// originator known only by its certificate is not looked for.
std::unique_ptr<ContentDecryptor> Envelope::AgreedDecryptor(
    const CMSG_CTRL_KEY_AGREE_DECRYPT_PARA& parameters) const {
  const ByteView encoded = Recipient(parameters.dwRecipientIndex);
  Require(encoded.front() == kKeyAgreeRecipient, CRYPT_E_CONTROL_TYPE);
  const AgreeRecipient recipient = ParseAgreeRecipient(encoded);
  Require(!recipient.originatorKey.empty(), E_INVALIDARG);
  Der::Reader originator = Der::Reader(recipient.originatorKey).Enter();
  const ByteView algorithm = originator.Read(Der::kSequence).encoded;
  const CRYPT_BIT_BLOB& bits = parameters.OriginatorPublicKey;
  Require(bits.cbData != 0 && bits.pbData != nullptr && bits.cUnusedBits == 0, E_INVALIDARG);
  const Bytes originatorKeyInfo =
      Der::Sequence({algorithm, Der::BitString({bits.pbData, bits.cbData})});
  const SecretBytes key =
      AgreedContentKey(recipient, parameters.dwRecipientEncryptedKeyIndex, originatorKeyInfo,
                       parameters.hCryptProv, parameters.dwKeySpec);
  return std::make_unique<ContentDecryptor>(EncryptedData(), key);
}

// rsaEncryption is opened here rather than by OpenSSL, whose PKCS #1 v1.5 fails on bad padding at
// once, and leaves a key of a wrong length to the cipher: from what the page saw, it could tell
// which blocks it chose were well padded. Here every block gives a key of the cipher's length,
// which goes on to the content (RFC 3218, 2.3), so that any bad block fails as a wrong key does.
// GOST R 34.10 key transport, and RSAES-OAEP, whose check fails alike for any bad block, stay
// with OpenSSL.
// KeyTransRecipientInfo ::= SEQUENCE { version CMSVersion, rid RecipientIdentifier,
//   keyEncryptionAlgorithm AlgorithmIdentifier, encryptedKey OCTET STRING }
std::unique_ptr<ContentDecryptor> Envelope::TransportDecryptor(
    const CMSG_CTRL_KEY_TRANS_DECRYPT_PARA& parameters) const {
  const std::size_t index = parameters.dwRecipientIndex;
  const ByteView encoded = Recipient(index);
  Require(encoded.front() == Der::kSequence, CRYPT_E_CONTROL_TYPE);
  Der::Reader fields = Der::Reader(encoded).Enter();
  fields.ReadInteger();
  Cms::ReadSignerId(fields);
  if (Cms::ReadAlgorithm(fields).oid != szOID_RSA_RSA) {
    return std::make_unique<ContentDecryptor>(
        der_, index, PrivateKeyOf(parameters.hCryptProv, parameters.dwKeySpec));
  }
  const SecretBytes key = UnwrapTransportedKey(parameters.hCryptProv, parameters.dwKeySpec,
                                               fields.ReadOctets(), ContentKeySize());
  return std::make_unique<ContentDecryptor>(EncryptedData(), key);
}

// EncryptedData ::= SEQUENCE { version CMSVersion, encryptedContentInfo,
//   unprotectedAttrs [1] IMPLICIT OPTIONAL }, with the placeholder of the MAC where the cipher has
//   one.
Bytes Envelope::EncryptedData() const {
  return Der::Sequence(
      {Der::Oid(kEncryptedData),
       Der::Encode(Der::Context(0),
                   Der::Sequence({Der::Integer(mac_.empty() ? 0 : kEncryptedDataVersion),
                                  encryptedContent_, mac_}))});
}

// The key length of the content's cipher, which the key transport must give. Each cipher that
// opens here (GOST's, AES, 3DES) has one key length. One that OpenSSL lacks fails as it would
// when the content starts.
std::size_t Envelope::ContentKeySize() const {
  Der::Reader fields = Der::Reader(encryptedContent_).Enter();
  fields.ReadOid();
  const Cms::Algorithm algorithm = Cms::ReadAlgorithm(fields);
  const EVP_CIPHER* const cipher = EVP_get_cipherbynid(Ossl::NidOf(algorithm.oid.c_str()));
  Require(cipher != nullptr, NTE_BAD_DATA);
  return std::size_t(EVP_CIPHER_get_key_length(cipher));
}

// KeyTransRecipientInfo ::= SEQUENCE { version CMSVersion, rid RecipientIdentifier,
//   keyEncryptionAlgorithm AlgorithmIdentifier, encryptedKey OCTET STRING }
CMSG_CMS_RECIPIENT_INFO RecipientRecord(ByteView encoded, RecordWriter& out) {
  CMSG_CMS_RECIPIENT_INFO record{};
  const Der::Tag tag = encoded.front();
  if (tag == kKeyAgreeRecipient) {
    record.dwRecipientChoice = CMSG_KEY_AGREE_RECIPIENT;
    record.pKeyAgree = AgreeRecord(encoded, out);
    return record;
  }
  if (tag != Der::kSequence) {
    record.dwRecipientChoice = tag == kKekRecipient ? CMSG_MAIL_LIST_RECIPIENT : kOtherRecipient;
    return record;
  }
  Der::Reader fields = Der::Reader(encoded).Enter();
  auto* const info = out.New<CMSG_KEY_TRANS_RECIPIENT_INFO>();
  info->dwVersion = DWORD(fields.ReadInteger());
  info->RecipientId = RecordOf(Cms::ReadSignerId(fields), out);
  const Cms::Algorithm algorithm = Cms::ReadAlgorithm(fields);
  info->KeyEncryptionAlgorithm = {out.Text(algorithm.oid), out.Blob(algorithm.parameters)};
  info->EncryptedKey = out.Blob(fields.ReadOctets());
  record.dwRecipientChoice = CMSG_KEY_TRANS_RECIPIENT;
  record.pKeyTrans = info;
  return record;
}

}  // namespace Dedidav::Platform
