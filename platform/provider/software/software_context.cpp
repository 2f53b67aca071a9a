/*
 * Carries out the parameter, enumeration, hash and key requests made on one context. Parameters
 * common to both families are handled first; the rest are for GOST alone and pass to GetGostParam
 * or the filters. Requests that need stored keys go through RequireContainer, so a verification
 * context fails there, while hashes, algorithm lists and imported public keys need no container.
 * Names, PIN state and certificates come from the container's file at each request, and the
 * context keeps no copy. A generated key pair is added to the container and handed back as a
 * ContainerKey, whereas symmetric and ephemeral keys are returned without being stored.
 */
#include "provider/software/software_context.h"

#include "base/crypt_handles.h"
#include "base/sized_call.h"
#include "provider/software/container_key.h"
#include "provider/software/filters.h"
#include "provider/software/hashes.h"
#include "provider/software/key_agreement.h"
#include "provider/software/reader.h"
#include "provider/software/symmetric_key.h"

namespace Dedidav::Platform {
namespace {

constexpr DWORD kVersion = 0x0500;  // 5.0
constexpr GOST_BUILD_INFO kBuildInfo = {.build = 1, .reserved1 = 0, .debug = 0, .reserved2 = {}};
constexpr DWORD kSoftwareProtectionLevel = 1;
constexpr DWORD kKeysNeverExpire = 0;

// CryptGenKey. The two flags that ask for protection add nothing to a PIN: a key is asked for
// exactly when it has one.
constexpr DWORD kKeyFlags =
    CRYPT_EXPORTABLE | CRYPT_ARCHIVABLE | CRYPT_USER_PROTECTED | CRYPT_FORCE_KEY_PROTECTION_HIGH;
constexpr int kKeyLengthShift = 16;

Bytes AlgorithmRecord(ALG_ID id, std::string_view name, KeyLengths lengths) {
  PROV_ENUMALGS_EX record{};
  record.aiAlgid = id;
  record.dwDefaultLen = lengths.usual;
  record.dwMinLen = lengths.least;
  record.dwMaxLen = lengths.most;
  // The copy stops one character short of the array and the record starts zeroed, so even a name
  // that is cut stays terminated. The length counts the terminator: a name of 4 characters gives
  // 5.
  record.dwNameLen = DWORD(name.copy(record.szName, sizeof record.szName - 1) + 1);
  record.dwLongNameLen = DWORD(name.copy(record.szLongName, sizeof record.szLongName - 1) + 1);
  return ToBytes(BytesOf(record));
}

constexpr KeyLengths Exactly(DWORD bits) { return {bits, bits, bits}; }

template <class T>
const T& RecordAt(const BYTE* value) {
  // The value comes without a length, so the caller must pass a record of the type that the
  // parameter calls for. Null is all that can be detected here.
  Require(value != nullptr, ERROR_INVALID_PARAMETER);
  return *reinterpret_cast<const T*>(value);
}

}  // namespace

Bytes SoftwareContext::GetParam(DWORD parameter, DWORD flags) {
  switch (parameter) {
    case PP_VERSION:
      return NumberParam(kVersion);
    case PP_KEYSPEC:
      return NumberParam(AT_KEYEXCHANGE | AT_SIGNATURE);
    case PP_SIG_KEYSIZE_INC:
    case PP_KEYX_KEYSIZE_INC:
      return NumberParam(kKeyLengthStep);
    case PP_KEY_TIME_CONTROL:
      return NumberParam(kKeysNeverExpire);
    case PP_KEYSET_TYPE:
      return NumberParam(keySet_.machine ? CRYPT_MACHINE_KEYSET : 0);
    case PP_CONTAINER:
      return ContainerName(0);
    case PP_UNIQUE_CONTAINER:
      return ContainerName(CRYPT_UNIQUE);
    case PP_FULL_CONTAINER:
      return ContainerName(CRYPT_FULL_NAMES);
    case PP_CARRIER_FLAGS:
      // The result of Load is dropped. The call is there so that a container whose file cannot be
      // loaded gives an error instead of flags.
      RequireContainer()->file().Load();
      return {kDiskCarrierFlags};
    case PP_PIN_STATE: {
      GOST_PIN_STATE state{};  // a new container has no PIN, so that is the default
      if (!RequireContainer()->file().Load().hasPin) state.kind = GOST_PIN_IS_DEFAULT;
      return ToBytes(BytesOf(state));
    }
    default:
      // An RSA context ends here with NTE_BAD_TYPE, so GetGostParam runs for the GOST family alone
      // and does not check it again.
      Require(IsGost(), NTE_BAD_TYPE);
      return GetGostParam(parameter, flags);
  }
}

Bytes SoftwareContext::GetGostParam(DWORD parameter, DWORD flags) {
  switch (parameter) {
    case PP_BUILD_INFO:
      return ToBytes(BytesOf(kBuildInfo));
    case PP_PROTECTION_LEVEL:
      return NumberParam(kSoftwareProtectionLevel);
    case PP_SIGNATURE_KEY_FP:
      return GetUserKey(AT_SIGNATURE)->GetParam(KP_FP);
    case PP_EXCHANGE_KEY_FP:
      return GetUserKey(AT_KEYEXCHANGE)->GetParam(KP_FP);
    case PP_USER_CERTSTORE:
      Require(flags == CRYPT_SERIALIZED_STORE, NTE_BAD_FLAGS);  // a store handle is of no use here
      return CertificateStore();
    default:
      Require(IsFilterParameter(parameter), NTE_BAD_TYPE);
      return GetFilter(parameter);
  }
}

// What a card gives for all its containers, a container of the disk gives for itself: the
// certificates kept with its keys. Written as any program writes a store, through CryptoAPI.
Bytes SoftwareContext::CertificateStore() const {
  const StoreHandle store(Check(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr)));
  for (const auto& [keySpec, key] : RequireContainer()->file().Load().keys) {
    // A key without a certificate is passed over. If no key has one, the result is an empty store
    // and not an error.
    if (key.certificate.empty()) continue;
    const CertHandle certificate(Check(CertCreateCertificateContext(
        kAsnEncoding, key.certificate.data(), DWORD(key.certificate.size()))));
    // CERT_STORE_ADD_ALWAYS adds without looking for duplicates, so two keys with the same
    // certificate give two entries.
    Check(CertAddCertificateContextToStore(store.get(), certificate.get(), CERT_STORE_ADD_ALWAYS,
                                           nullptr));
  }
  return Query([&](BYTE* data, DWORD* size) {
    // CertSaveStore uses cbData both ways: it takes the room available and gives back the size
    // needed, also when the data pointer is null. The size is therefore passed back whether or not
    // the call succeeded.
    CRYPT_DATA_BLOB blob{*size, data};
    const BOOL saved = CertSaveStore(store.get(), kAsnEncoding, CERT_STORE_SAVE_AS_STORE,
                                     CERT_STORE_SAVE_TO_MEMORY, &blob, 0);
    *size = blob.cbData;
    return saved;
  });
}

void SoftwareContext::SetParam(DWORD parameter, const BYTE* value, DWORD /*flags*/) {
  switch (parameter) {
    case PP_KEYEXCHANGE_PIN:
    case PP_SIGNATURE_PIN:
      return RequireContainer()->SetPin(AsBytes(&RecordAt<char>(value)));
    case PP_CHANGE_PIN:
      Require(RecordAt<GOST_PIN_REQUEST>(value).kind == GOST_PIN_BY_DIALOG, NTE_BAD_DATA);
      return RequireContainer()->ChangePin();
    case PP_CONTAINER_EXTENSION:
      return SetExtension(RecordAt<CERT_EXTENSION>(value));
    default:
      Require(IsGost() && IsFilterParameter(parameter), NTE_BAD_TYPE);
      return SetFilter(parameter, value);
  }
}

std::vector<Bytes> SoftwareContext::Enumerate(DWORD parameter, DWORD flags) {
  // Algorithms do not depend on the disk, so they are listed before the filters are asked. When
  // the filters of a GOST provider shut out the disk, its reader and containers give an empty list
  // rather than an error.
  if (parameter == PP_ENUMALGS_EX) return AlgorithmRecords();
  if (IsGost() && !FiltersAdmitDisk()) return {};
  if (parameter == PP_ENUMCONTAINERS) return ContainerRecords(flags);
  return {DiskReaderRecord((flags & CRYPT_READER_MEDIA) != 0)};
}

std::unique_ptr<Hash> SoftwareContext::CreateHash(ALG_ID algorithm, Key* macKey) {
  const DigestAlgorithm& digest = FindDigestAlgorithm(algorithm);
  Require(ProviderHasDigest(providerType_, digest), NTE_BAD_ALGID);
  return MakeHash(digest, macKey);
}

std::unique_ptr<Key> SoftwareContext::GenerateKey(ALG_ID algorithm, DWORD flags) {
  if (SymmetricKey::IsCipher(algorithm) || EphemeralKey::IsEphemeral(algorithm)) {
    Require(IsGost(), NTE_BAD_ALGID);
    if (EphemeralKey::IsEphemeral(algorithm))
      return std::make_unique<EphemeralKey>(algorithm, flags);
    return SymmetricKey::Generate(algorithm, flags);
  }
  // CryptGenKey passes either an algorithm or a key spec in the same argument. With ciphers and
  // ephemeral keys dealt with above, just the two key specs are valid from here on.
  const DWORD keySpec = algorithm;
  Require(keySpec == AT_KEYEXCHANGE || keySpec == AT_SIGNATURE, NTE_BAD_ALGID);
  // The upper 16 bits hold the key length. With flags 0x08000001, bits is 0x800, that is 2048;
  // masking out CRYPT_EXPORTABLE leaves 0x08000000, which equals bits shifted back. A flag outside
  // kKeyFlags, such as 0x10, would remain in the lower half and break the equality, giving
  // NTE_BAD_FLAGS.
  const DWORD bits = flags >> kKeyLengthShift;
  Require((flags & ~kKeyFlags) == bits << kKeyLengthShift, NTE_BAD_FLAGS);
  RequireContainer()->AddKey(keySpec, GenerateKeyPair(keyAlgorithm_, keySpec, bits).get(),
                             (flags & CRYPT_EXPORTABLE) != 0);
  return GetUserKey(keySpec);
}

// The key is the start of the hash value.
std::unique_ptr<Key> SoftwareContext::DeriveKey(ALG_ID algorithm, Hash& base) {
  Require(IsGost() && algorithm == CALG_GOST_28147, NTE_BAD_ALGID);
  // Taking the first kSize bytes requires that many to exist, so the size is checked before the
  // hash is finished. Of a 64-byte hash value the last 32 bytes go unused.
  Require(base.size() >= SymmetricKey::kSize, NTE_BAD_HASH);
  return std::make_unique<SymmetricKey>(base.Finish().first<SymmetricKey::kSize>());
}

std::unique_ptr<Key> SoftwareContext::GetUserKey(DWORD keySpec) {
  return std::make_unique<ContainerKey>(RequireContainer(), keySpec);
}

std::unique_ptr<Key> SoftwareContext::ImportPublicKey(ByteView publicKeyInfo) {
  // The key gets its own copy of the encoding, so the caller's buffer need not outlive this call.
  auto key = std::make_unique<PublicKey>(ToBytes(publicKeyInfo), AT_KEYEXCHANGE);
  Require(key->algorithm().family() == keySet_.family, NTE_BAD_ALGID);
  // The parsed result is not needed yet. Parsing now makes a malformed key fail at import instead
  // of at its first use.
  key->Parse();
  return key;
}

// A public key with one of our private keys is their agreement; a secret key comes wrapped in an
// agreed key, or diversified from another secret key.
std::unique_ptr<Key> SoftwareContext::ImportKey(ByteView blob, Key* wrappingKey, DWORD flags) {
  Require(IsGost(), NTE_BAD_TYPE);
  // The blob must be known to hold a whole header before it is viewed as one. The version is then
  // checked before the type decides how the rest is read.
  Require(blob.size() >= sizeof(BLOBHEADER), NTE_BAD_DATA);
  const auto& header = *reinterpret_cast<const BLOBHEADER*>(blob.data());
  Require(header.bVersion == kBlobVersion, NTE_BAD_DATA);
  switch (header.bType) {
    case PUBLICKEYBLOB:
    case PUBLICKEYBLOBEX: {
      auto key = ImportPublicKey(blob.subspan(sizeof header));
      if (wrappingKey == nullptr) return key;
      const auto& peer = dynamic_cast<PublicKey&>(*key);
      return std::make_unique<AgreedKey>(AgreementKeyOf(*wrappingKey), peer.Parse());
    }
    case SIMPLEBLOB: {
      // A dynamic_cast of null gives null, so a missing wrapping key and one of the wrong kind
      // both end in NTE_BAD_KEY. The same holds for the diversification blob below.
      auto* const agreed = dynamic_cast<AgreedKey*>(wrappingKey);
      Require(agreed != nullptr, NTE_BAD_KEY);
      return agreed->Unwrap(blob, flags);
    }
    case GOST_DIVERSIFICATION_BLOB: {
      const auto* const base = dynamic_cast<const SymmetricKey*>(wrappingKey);
      Require(base != nullptr, NTE_BAD_KEY);
      Require(flags == 0, NTE_BAD_FLAGS);
      return DiversifyKey(*base, blob);
    }
    default:
      Throw(NTE_BAD_TYPE);
  }
}

const std::shared_ptr<OpenContainer>& SoftwareContext::RequireContainer() const {
  Require(container_ != nullptr, NTE_BAD_KEYSET);
  return container_;
}

// From the file, since a deleted container has no name.
Bytes SoftwareContext::ContainerName(DWORD flags) const {
  return TextParam(QualifiedContainerName(RequireContainer()->file().Load().name, flags));
}

void SoftwareContext::SetExtension(const CERT_EXTENSION& extension) {
  // The identifier becomes the lookup key of the stored extension, so null is refused before the
  // file is touched. An extension already stored under that identifier is replaced, and its value
  // is copied out of the caller's record.
  Require(extension.pszObjId != nullptr, ERROR_INVALID_PARAMETER);
  RequireContainer()->file().Update([&](Container& container) {
    container.extensions[extension.pszObjId] = {extension.fCritical != FALSE,
                                                ToBytes(AsBytes(extension.Value))};
  });
}

std::vector<Bytes> SoftwareContext::AlgorithmRecords() const {
  std::vector<Bytes> records;
  // Signature and exchange are two ids of one key algorithm, so their records share the name and
  // the lengths.
  for (const ALG_ID id : {keyAlgorithm_.signatureId, keyAlgorithm_.exchangeId}) {
    records.push_back(AlgorithmRecord(id, keyAlgorithm_.name, keyAlgorithm_.lengths));
  }
  for (const DigestAlgorithm& digest : DigestAlgorithms()) {
    if (!ProviderHasDigest(providerType_, digest)) continue;
    records.push_back(AlgorithmRecord(digest.id, digest.name, Exactly(digest.bits)));
  }
  if (!IsGost()) return records;
  for (const CipherAlgorithm& cipher : CipherAlgorithms()) {
    records.push_back(AlgorithmRecord(cipher.id, cipher.name, Exactly(cipher.keyBits)));
  }
  return records;
}

std::vector<Bytes> SoftwareContext::ContainerRecords(DWORD flags) const {
  std::vector<Bytes> records;
  for (const std::string& name : ListContainers(keySet_)) {
    records.push_back(TextParam(QualifiedContainerName(name, flags)));
  }
  return records;
}

}  // namespace Dedidav::Platform
