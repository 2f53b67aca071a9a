#include "keys/find_private_key.h"

#include "gost_provider.h"
#include "keys/container_list.h"
#include "keys/oid_info.h"
#include "keys/provider_search.h"
#include "support/configuration.h"
#include "support/trace.h"

namespace Dedidav::PKI::CAdES {
namespace {

ByteView BitsOf(const CERT_PUBLIC_KEY_INFO& key) {
  return {key.PublicKey.pbData, key.PublicKey.cbData};
}

// Empty when the provider cannot import the key or knows no fingerprints.
Bytes GetCertificateKeyFingerprint(HCRYPTPROV provider, const CERT_PUBLIC_KEY_INFO& key) {
  Bytes fingerprint;
  Attempt([&] { fingerprint = GetKeyParam(ImportPublicKey(provider, key).get(), KP_FP); });
  return fingerprint;
}

// The key spec under which the container holds the key, or 0. Fingerprints spare a token the
// opening of its keys; public keys are exported only where there are none.
DWORD comparePubKey(HCRYPTPROV container, const CERT_PUBLIC_KEY_INFO& key, ByteView fingerprint) {
  struct FingerprintParameter {
    DWORD keySpec;
    DWORD id;
    const char* name;
  };
  constexpr FingerprintParameter kParameters[] = {
      {AT_KEYEXCHANGE, PP_EXCHANGE_KEY_FP, "PP_EXCHANGE_KEY_FP"},
      {AT_SIGNATURE, PP_SIGNATURE_KEY_FP, "PP_SIGNATURE_KEY_FP"}};

  bool hasFingerprints = false;
  for (const FingerprintParameter& parameter : kParameters) {
    Bytes found;
    if (fingerprint.empty() || !Attempt([&] { found = GetProvParam(container, parameter.id); })) {
      continue;
    }
    TRACE(kTraceWarning, "Got %s.\n", parameter.name);
    if (Equal(found, fingerprint)) return parameter.keySpec;
    hasFingerprints = true;
  }
  if (hasFingerprints) return 0;

  for (const DWORD keySpec : {AT_KEYEXCHANGE, AT_SIGNATURE}) {
    Record<CERT_PUBLIC_KEY_INFO> exported;
    Attempt([&] { exported = ExportPublicKeyInfo(container, keySpec); });
    if (exported && Equal(BitsOf(*exported), BitsOf(key))) return keySpec;
  }
  return 0;
}

// A container that cannot be opened is passed over.
std::optional<KeyLocation> SearchProvider(const ProviderEntry& provider, ALG_ID algorithm,
                                          const CERT_PUBLIC_KEY_INFO& key, DWORD acquireFlags) {
  const CCryptProv context = AcquireVerifyContext(provider.type, provider.name);
  if (!ProviderSupportsAlgorithm(context.get(), algorithm)) return std::nullopt;
  const Bytes fingerprint = GetCertificateKeyFingerprint(context.get(), key);
  const DWORD listFlags = IsGostProvider(context.get()) ? CRYPT_UNIQUE : 0;

  for (const WString& name : ListContainerNames(context.get(), listFlags)) {
    TRACE(kTraceWarning, "Check cont name %s.\n", ToNarrow(name).c_str());
    DWORD keySpec = 0;
    Attempt([&] {
      const CCryptProv container = AcquireContext(name, provider.name, provider.type, acquireFlags);
      keySpec = comparePubKey(container.get(), key, fingerprint);
    });
    if (keySpec != 0) {
      TRACE(kTraceWarning, "Container public key match certificate publicKey %s.\n",
            ToNarrow(name).c_str());
      return KeyLocation{name, provider.name, provider.type, keySpec};
    }
  }
  return std::nullopt;
}

// One pass over all providers, the highest type first, which puts GOST before RSA. A provider that
// fails is passed over.
std::optional<KeyLocation> EnumContainersFindPrivateKey(ALG_ID algorithm,
                                                        const CERT_PUBLIC_KEY_INFO& key,
                                                        DWORD acquireFlags) {
  std::vector<ProviderEntry> providers = ListProviders();
  std::ranges::stable_sort(providers, std::greater(), &ProviderEntry::type);
  std::optional<KeyLocation> location;
  for (const ProviderEntry& provider : providers) {
    TRACE(kTraceWarning, "Check containers for provider: %s, type: %d\n",
          ToNarrow(provider.name).c_str(), static_cast<int>(provider.type));
    Attempt([&] { location = SearchProvider(provider, algorithm, key, acquireFlags); });
    if (location) break;
  }
  return location;
}

}  // namespace

CRYPT_KEY_PROV_INFO KeyLocation::AsLink() const {
  return {.pwszContainerName = const_cast<LPWSTR>(container.c_str()),
          .pwszProvName = const_cast<LPWSTR>(provider.c_str()),
          .dwProvType = providerType,
          .dwFlags = KeyLinkCacheFlag(),
          .cProvParam = 0,
          .rgProvParam = nullptr,
          .dwKeySpec = keySpec};
}

DWORD KeyLinkCacheFlag() {
  static const bool disabled = [] {
    bool flag = false;
    CfgReadFlag(WIDE("\\config\\parameters\\DisableKeyLinkAutoCacheProv"), &flag);
    return flag;
  }();
  return disabled ? 0 : CERT_SET_KEY_PROV_HANDLE_PROP_ID;
}

KeyLocation FindPrivateKey(const ATL2::CCertContext& certificate, bool noUi) {
  Require(bool(certificate), kInvalidState);
  const CERT_PUBLIC_KEY_INFO& key = certificate.GetPublicKeyInfo();
  const ALG_ID algorithm = Check(GetAlgIdByOid(key.Algorithm.pszObjId));
  std::optional<KeyLocation> location = EnumContainersFindPrivateKey(algorithm, key, CRYPT_SILENT);
  if (!location && !noUi) location = EnumContainersFindPrivateKey(algorithm, key, 0);
  Require(location.has_value(), CRYPT_E_NOT_FOUND);
  return *location;
}

void setPrivKeyLink(const ATL2::CCertContext& certificate, const CRYPT_KEY_PROV_INFO& link) {
  certificate.SetKeyProvInfo(link);
  const auto acquire = [&] {
    AcquireCertificatePrivateKey(certificate.get(),
                                 CRYPT_ACQUIRE_SILENT_FLAG | CRYPT_ACQUIRE_USE_PROV_INFO_FLAG);
  };
  const HRESULT result = Attempt(acquire).result();
  if (result != S_OK) TRACE(kTraceWarning, "Can't load key with created CRYPT_KEY_PROV_INFO.\n");
  CheckHr(result);
}

}  // namespace Dedidav::PKI::CAdES
