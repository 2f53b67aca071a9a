// Recipients by key agreement (RFC 5652, 6.2.2): what they hold, CryptoAPI's record of one, and the
// content key that one gives with the user's key.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "base/sized_call.h"
#include "cms/signer_info.h"

namespace Dedidav::Platform {

constexpr Der::Tag kKeyAgreeRecipient = Der::Context(1);

// KeyAgreeRecipientInfo ::= [1] IMPLICIT SEQUENCE { version CMSVersion,
//   originator [0] EXPLICIT OriginatorIdentifierOrKey, ukm [1] EXPLICIT OCTET STRING OPTIONAL,
//   keyEncryptionAlgorithm AlgorithmIdentifier, recipientEncryptedKeys SEQUENCE OF
//   RecipientEncryptedKey }
// OriginatorIdentifierOrKey ::= CHOICE { issuerAndSerialNumber, subjectKeyIdentifier [0],
//   originatorKey [1] IMPLICIT OriginatorPublicKey }
// RecipientEncryptedKey ::= SEQUENCE { rid CHOICE { issuerAndSerialNumber,
//   rKeyId [0] IMPLICIT SEQUENCE { subjectKeyIdentifier, ... } }, encryptedKey OCTET STRING }
struct AgreeRecipient {
  DWORD version = 0;
  std::optional<Cms::SignerId> originatorId;
  Bytes originatorKey;  // a SubjectPublicKeyInfo, when the originator is a key
  Bytes ukm;
  Cms::Algorithm keyEncryption;
  std::vector<std::pair<Cms::SignerId, Bytes>> encryptedKeys;
};

AgreeRecipient ParseAgreeRecipient(ByteView encoded);

// Whatever the record points to is laid into `out`.
CMSG_KEY_AGREE_RECIPIENT_INFO* AgreeRecord(ByteView encoded, RecordWriter& out);

// GOST 28147-89 key wrapping of RFC 4357 after an agreement of RFC 4490 or RFC 7836: the
// keyEncryptionAlgorithm's parameters are the wrapping AlgorithmIdentifier, whose parameters name
// the S-boxes (some leave them out for set A), and the encrypted key is
// Gost28147-89-EncryptedKey ::= SEQUENCE { encryptedKey OCTET STRING (32),
//   maskKey [0] IMPLICIT OCTET STRING OPTIONAL, macKey OCTET STRING (4) }.
// The content key is what the provider unwraps from the UKM, the encrypted key and its MAC.
SecretBytes AgreedContentKey(const AgreeRecipient& recipient, std::size_t keyIndex,
                             ByteView originatorKeyInfo, HCRYPTPROV provider, DWORD keySpec);

}  // namespace Dedidav::Platform
