#include "enrollment/private_key.h"

#include "base/crypt_calls.h"
#include "gost_provider.h"
#include "keys/provider_search.h"
#include "support/trace.h"

namespace Dedidav::PKI::Enroll {
namespace {

// ExportPolicy has two bits for each permission: in protected form, and in the clear.
constexpr DWORD kAllowExport = 0x1 | 0x2;
constexpr DWORD kAllowArchiving = 0x4 | 0x8;

// KeyProtection
constexpr DWORD kProtect = 0x1;
constexpr DWORD kForceHighProtection = 0x2;

constexpr int kKeyLengthShift = 16;
constexpr DWORD kContainerNameBytes = 16;
constexpr DWORD kUsualSignedSize = 2048;

constexpr char kKeyUsageWarning[] =
    "Warning: X509PrivateKey.KeyUsage method is deprecated and will be removed in new versions\n";

}  // namespace

HRESULT CPPEnrollX509PrivateKey::put_KeySpec(DWORD keySpec) {
  return Edit(keySpec_, keySpec, keySpec <= AT_SIGNATURE);
}

HRESULT CPPEnrollX509PrivateKey::put_KeyProtection(DWORD protection) {
  return Edit(keyProtection_, protection, protection <= kForceHighProtection);
}

HRESULT CPPEnrollX509PrivateKey::get_KeyUsage(DWORD* usage) const {
  TRACE(kTraceWarning, kKeyUsageWarning);
  return Give(keyUsage_, usage);
}

HRESULT CPPEnrollX509PrivateKey::put_KeyUsage(DWORD usage) {
  TRACE(kTraceWarning, kKeyUsageWarning);
  return Edit(keyUsage_, usage);
}

HRESULT CPPEnrollX509PrivateKey::put_Pin(std::string_view pin) {
  return Guard([&] { pin_.SetFromUtf8(pin); });
}

void CPPEnrollX509PrivateKey::CheckNotOpened() const {
  Require(!provider_, HRESULT_FROM_WIN32(ERROR_FILE_READ_ONLY));
}

void CPPEnrollX509PrivateKey::OpenOrCreate(ProviderDialogs dialogs) {
  Require(keySpec_ != 0, NTE_PROV_TYPE_NOT_DEF);
  const DWORD flags = KeySetFlag() | (dialogs.silent ? CRYPT_SILENT : 0);
  if (existing_) return Open(flags);
  Create(flags | (dialogs.forceReaderDialog ? CRYPT_CHOOSE_READER : 0));
}

void CPPEnrollX509PrivateKey::Create(DWORD flags) {
  if (containerName_.empty()) GenerateContainerName();
  AcquireProvider(WIDE("Microsoft Strong Cryptographic Provider"), flags | CRYPT_NEWKEYSET);
  if (pin_.IsSet()) pin_.Apply(provider_.get(), PinParameter(keySpec_));
  CCryptKey key;
  Check(CryptGenKey(provider_.get(), keySpec_, GenerationFlags(), key.put()));
  Describe(key);
}

void CPPEnrollX509PrivateKey::Open(DWORD flags) {
  AcquireProvider(WIDE("Microsoft Base Cryptographic Provider v1.0"), flags);
  Describe(GetUserKey(provider_.get(), keySpec_));
}

// It looks like a GUID, but its groups have 9, 4, 4, 4 and 11 digits.
void CPPEnrollX509PrivateKey::GenerateContainerName() {
  std::string name = ToLowerAscii(ToHex(SystemRandom(kContainerNameBytes)));
  for (const std::size_t position : {9, 14, 19, 24}) name.insert(position, 1, '-');
  containerName_ = ToWide(name);
}

// A provider's name counts only together with its type.
void CPPEnrollX509PrivateKey::AcquireProvider(const WCHAR* defaultProvider, DWORD flags) {
  if (providerType_ == 0) {
    providerType_ = PROV_RSA_FULL;
    providerName_ = defaultProvider;
  }
  provider_ = AcquireContext(containerName_, providerName_, providerType_, flags);
}

DWORD CPPEnrollX509PrivateKey::GenerationFlags() const {
  DWORD flags = length_ << kKeyLengthShift;
  if (exportPolicy_ & kAllowExport) flags |= CRYPT_EXPORTABLE;
  if (exportPolicy_ & kAllowArchiving) flags |= CRYPT_ARCHIVABLE;
  if (keyProtection_ & kProtect) flags |= CRYPT_USER_PROTECTED;
  if (keyProtection_ & kForceHighProtection) flags |= CRYPT_FORCE_KEY_PROTECTION_HIGH;
  return flags;
}

void CPPEnrollX509PrivateKey::Describe(const CCryptKey& key) {
  CheckHr(keyInfo_.FillFromProvider(provider_.get(), key.get(), keySpec_, KeySetFlag()));
  uniqueName_ = GetUniqueContainerName(provider_.get());
}

std::shared_ptr<CPPEnrollX509PublicKey> CPPEnrollX509PrivateKey::ExportPublicKey() {
  Require(bool(provider_), OLE_E_BLANK);
  if (!publicKey_) {
    publicKey_ =
        std::make_shared<CPPEnrollX509PublicKey>(ExportPublicKeyInfo(provider_.get(), keySpec_));
  }
  return publicKey_;
}

// Asking for the size first would sign twice, and a provider may ask the user each time.
Bytes CPPEnrollX509PrivateKey::SignAndEncode(LPCSTR type, const void* record,
                                             CRYPT_ALGORITHM_IDENTIFIER algorithm) const {
  Require(provider_ && publicKey_, OLE_E_BLANK);
  Bytes encoded;
  DWORD size = kUsualSignedSize;
  const auto signOnce = [&] {
    encoded.resize(size);
    return CryptSignAndEncodeCertificate(provider_.get(), keySpec_, kAsnEncoding, type, record,
                                         &algorithm, nullptr, encoded.data(), &size);
  };
  Check(signOnce() || (LastErrorIs(ERROR_MORE_DATA) && signOnce()));
  encoded.resize(size);
  return encoded;
}

}  // namespace Dedidav::PKI::Enroll
