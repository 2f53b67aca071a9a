/*
 * Decodes a key agreement recipient, and either lays it out as CryptoAPI's record or gets the
 * content key from it. AgreeRecord parses the encoding itself and writes the result into the
 * caller's writer. AgreedContentKey takes a recipient that is already parsed, checks that its key
 * wrapping is the supported one, and leaves the agreement and the unwrapping to the provider.
 */
#include "crypt32/agree_recipient.h"

#include <gost_provider.h>

#include "crypt32/codec/codecs.h"
#include "crypt32/signer_records.h"
#include "provider/key_services.h"

namespace Dedidav::Platform {
namespace {

// This tag and the next are equal but do not collide: the first is looked for inside the
// originator's [0], the second after it.
constexpr Der::Tag kOriginatorKey = Der::Context(1);
constexpr Der::Tag kUserKeyingMaterial = Der::Context(1);
constexpr Der::Tag kRecipientKeyId = Der::Context(0);

constexpr char kDiversifyingKeyWrap[] = "1.2.643.2.2.13.1";  // RFC 4357, 6.3

}  // namespace

AgreeRecipient ParseAgreeRecipient(ByteView encoded) {
  Der::Reader fields = Der::Reader(encoded).Enter(kKeyAgreeRecipient);
  AgreeRecipient recipient;
  recipient.version = DWORD(fields.ReadInteger());
  Der::Reader originator = fields.Enter(Der::Context(0));
  if (originator.NextIs(kOriginatorKey)) {
    // The implicit [1] took the place of the SEQUENCE tag. Putting that back, 30 for A1 with the
    // same content, gives the SubjectPublicKeyInfo that DecodePublicKeyInfo reads.
    recipient.originatorKey = Der::Encode(Der::kSequence, originator.Read(kOriginatorKey).content);
  } else {
    recipient.originatorId = Cms::ReadSignerId(originator);
  }
  if (fields.NextIs(kUserKeyingMaterial)) {
    recipient.ukm = fields.Enter(kUserKeyingMaterial).ReadOctets();
  }
  recipient.keyEncryption = Cms::ReadAlgorithm(fields);
  for (Der::Reader keys = fields.Enter(); !keys.AtEnd();) {
    Der::Reader key = keys.Enter();
    Cms::SignerId id;
    // This [0] is a SEQUENCE that begins with the key identifier, not the bare octets that
    // ReadSignerId takes, so it is opened here. What may follow the identifier inside it is not
    // read.
    if (key.NextIs(kRecipientKeyId)) {
      id.keyId = key.Enter(kRecipientKeyId).ReadOctets();
    } else {
      id = Cms::ReadSignerId(key);
    }
    recipient.encryptedKeys.emplace_back(std::move(id), key.ReadOctets());
  }
  return recipient;
}

CMSG_KEY_AGREE_RECIPIENT_INFO* AgreeRecord(ByteView encoded, RecordWriter& out) {
  const AgreeRecipient recipient = ParseAgreeRecipient(encoded);
  auto* const info = out.New<CMSG_KEY_AGREE_RECIPIENT_INFO>();
  info->dwVersion = recipient.version;
  // The parser fills either originatorId or originatorKey, so without the first the second is
  // there.
  if (recipient.originatorId) {
    info->dwOriginatorChoice = CMSG_KEY_AGREE_ORIGINATOR_CERT;
    info->OriginatorCertId = RecordOf(*recipient.originatorId, out);
  } else {
    info->dwOriginatorChoice = CMSG_KEY_AGREE_ORIGINATOR_PUBLIC_KEY;
    Der::Reader key(recipient.originatorKey);
    info->OriginatorPublicKeyInfo = DecodePublicKeyInfo(key, out);
  }
  info->UserKeyingMaterial = out.Blob(recipient.ukm);
  info->KeyEncryptionAlgorithm = {out.Text(recipient.keyEncryption.oid),
                                  out.Blob(recipient.keyEncryption.parameters)};
  const std::size_t count = recipient.encryptedKeys.size();
  info->cRecipientEncryptedKeys = DWORD(count);
  info->rgpRecipientEncryptedKeys = out.New<CMSG_RECIPIENT_ENCRYPTED_KEY_INFO*>(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto* const key = out.New<CMSG_RECIPIENT_ENCRYPTED_KEY_INFO>();
    key->RecipientId = RecordOf(recipient.encryptedKeys[i].first, out);
    key->EncryptedKey = out.Blob(recipient.encryptedKeys[i].second);
    info->rgpRecipientEncryptedKeys[i] = key;
  }
  return info;
}

// GOST 28147-89 key wrapping of RFC 4357 after an agreement of RFC 4490 or RFC 7836: the
// keyEncryptionAlgorithm's parameters are the wrapping AlgorithmIdentifier, whose parameters name
// the S-boxes (some leave them out for set A), and the encrypted key is
// Gost28147-89-EncryptedKey ::= SEQUENCE { encryptedKey OCTET STRING (32),
//   maskKey [0] IMPLICIT OCTET STRING OPTIONAL, macKey OCTET STRING (4) }.
// The content key is what the provider unwraps from the UKM, the encrypted key and its MAC.
SecretBytes AgreedContentKey(const AgreeRecipient& recipient, std::size_t keyIndex,
                             ByteView originatorKeyInfo, HCRYPTPROV provider, DWORD keySpec) {
  Require(keyIndex < recipient.encryptedKeys.size(), CRYPT_E_INVALID_INDEX);
  Require(!recipient.keyEncryption.parameters.empty(), CRYPT_E_UNKNOWN_ALGO);
  Der::Reader parameters(recipient.keyEncryption.parameters);
  const Cms::Algorithm wrapping = Cms::ReadAlgorithm(parameters);
  Require(wrapping.oid == kDiversifyingKeyWrap, CRYPT_E_UNKNOWN_ALGO);
  // Absent parameters pass as set A; if there are any, the first field of their SEQUENCE must name
  // that set.
  Require(wrapping.parameters.empty() ||
              Der::Reader(wrapping.parameters).Enter().ReadOid() == szOID_GOST_28147_SBOX_A,
          CRYPT_E_UNKNOWN_ALGO);
  Der::Reader key = Der::Reader(recipient.encryptedKeys[keyIndex].second).Enter();
  const Bytes encrypted = key.ReadOctets();
  // A mask would lie between the encrypted key and the MAC, so it is ruled out before the MAC is
  // read.
  Require(!key.NextIs(Der::ContextPrimitive(0)), CRYPT_E_UNKNOWN_ALGO);  // no masked keys
  const Bytes mac = key.ReadOctets();
  key.ExpectEnd();
  // The provider gets the three parts end to end in this order, with no lengths between them: a
  // UKM of 8 octets, a key of 32 and a MAC of 4 make 44.
  Bytes wrapped = recipient.ukm;
  Append(wrapped, encrypted);
  Append(wrapped, mac);
  return UnwrapAgreedKey(provider, keySpec, originatorKeyInfo, CALG_GOST_WRAP_RFC4357, wrapped);
}

}  // namespace Dedidav::Platform
