// A container's file is its description followed by one PKCS #8 PrivateKeyInfo, or
// EncryptedPrivateKeyInfo under the PIN, for each key. Since the private keys stand apart, they
// pass through no buffer that is not wiped.
//
//   Description ::= SEQUENCE {
//     version     INTEGER (1),
//     name        UTF8String,
//     hasPin      BOOLEAN,
//     keys        SEQUENCE OF SEQUENCE {
//       keySpec      INTEGER,
//       exportable   BOOLEAN,
//       publicKey    SubjectPublicKeyInfo,
//       certificate  Certificate OPTIONAL },
//     extensions  SEQUENCE OF SEQUENCE {
//       id           OBJECT IDENTIFIER,
//       critical     BOOLEAN,
//       value        OCTET STRING } }
#include "provider/software/container.h"

#include "base/der.h"

namespace Dedidav::Platform {
namespace {

constexpr int kFormatVersion = 1;

Bytes EncodeDescription(const Container& container) {
  std::vector<Bytes> keys;
  for (const auto& [keySpec, key] : container.keys) {
    keys.push_back(Der::Sequence(
        {Der::Integer(keySpec), Der::Boolean(key.exportable), key.publicKeyInfo, key.certificate}));
  }
  std::vector<Bytes> extensions;
  for (const auto& [oid, extension] : container.extensions) {
    extensions.push_back(Der::Sequence(
        {Der::Oid(oid), Der::Boolean(extension.critical), Der::Octets(extension.value)}));
  }
  return Der::Sequence({Der::Integer(kFormatVersion),
                        Der::Encode(Der::kUtf8String, AsBytes(container.name)),
                        Der::Boolean(container.hasPin), Der::EncodeList(Der::kSequence, keys),
                        Der::EncodeList(Der::kSequence, extensions)});
}

void ReadKey(Der::Reader fields, ByteView privateKey, Container& container) {
  StoredKey& key = container.keys[static_cast<DWORD>(fields.ReadInteger())];
  key.exportable = fields.ReadBoolean();
  key.publicKeyInfo = ToBytes(fields.Read(Der::kSequence).encoded);
  if (const auto certificate = fields.ReadIf(Der::kSequence)) {
    key.certificate = ToBytes(certificate->encoded);
  }
  key.privateKey.assign(privateKey.begin(), privateKey.end());
}

void ReadExtension(Der::Reader fields, Container& container) {
  StoredExtension& extension = container.extensions[fields.ReadOid()];
  extension.critical = fields.ReadBoolean();
  extension.value = fields.ReadOctets();
}

Container ReadContainer(Der::Reader file) {
  Der::Reader description = file.Enter();
  Require(description.ReadInteger() == kFormatVersion, NTE_KEYSET_ENTRY_BAD);
  Container container;
  container.name = AsText(description.Read(Der::kUtf8String).content);
  container.hasPin = description.ReadBoolean();
  for (Der::Reader keys = description.Enter(); !keys.AtEnd();) {
    ReadKey(keys.Enter(), file.Read(Der::kSequence).encoded, container);
  }
  for (Der::Reader extensions = description.Enter(); !extensions.AtEnd();) {
    ReadExtension(extensions.Enter(), container);
  }
  file.ExpectEnd();
  Require(!container.hasPin || !container.keys.empty(), NTE_KEYSET_ENTRY_BAD);
  return container;
}

}  // namespace

StoredKey& Container::KeyOf(DWORD keySpec) {
  const auto key = keys.find(keySpec);
  Require(key != keys.end(), NTE_NO_KEY);
  return key->second;
}

SecretBytes EncodeContainer(const Container& container) {
  const Bytes description = EncodeDescription(container);
  SecretBytes encoded(description.begin(), description.end());
  for (const auto& [keySpec, key] : container.keys) {
    encoded.insert(encoded.end(), key.privateKey.begin(), key.privateKey.end());
  }
  return encoded;
}

Container DecodeContainer(ByteView encoded) {
  try {
    return ReadContainer(Der::Reader(encoded));
  } catch (const CAtlException&) {
    Throw(NTE_KEYSET_ENTRY_BAD);
  }
}

}  // namespace Dedidav::Platform
