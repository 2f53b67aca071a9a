/*
 * Opens the provider of a certificate's private key by the link kept among the certificate's
 * properties, and hands a PIN on from one open context to the next.
 * CryptAcquireCertificatePrivateKey reads the link and goes either to Open, whose context the
 * caller must release, or to OpenCached, whose context stays with AcquiredKeys. Contexts from both
 * are noted in one list, which PassOnPin searches while its caller holds the mutex.
 */
#include "crypt32/acquired_keys.h"

#include "base/crypt_calls.h"
#include "crypt32/context.h"
#include "crypt32/serialized_store.h"
#include "provider/key_services.h"

namespace Dedidav::Platform {

// A link may have come from a page, in a serialized store. So of its flags only those count that
// choose the container, and its parameters, which a provider would read unchecked, are refused.
CCryptProv AcquiredKeys::Open(const CRYPT_KEY_PROV_INFO& link, bool silent) {
  Require(link.pwszContainerName != nullptr && link.cProvParam == 0, NTE_BAD_KEYSET_PARAM);
  CCryptProv provider = AcquireContext(
      link.pwszContainerName, link.pwszProvName ? link.pwszProvName : WString(), link.dwProvType,
      (link.dwFlags & CRYPT_MACHINE_KEYSET) | (silent ? CRYPT_SILENT : 0));
  // OpenCached gets here with the mutex already held, so it has to be a recursive one.
  const std::lock_guard lock(mutex_);
  PassOnPin(provider.get());
  opened_.push_back(provider.get());
  return provider;
}

HCRYPTPROV AcquiredKeys::OpenCached(const CRYPT_KEY_PROV_INFO& link, bool silent) {
  const std::lock_guard lock(mutex_);
  const Bytes serialized = SerializeKeyLink(link);
  // The exchange returns the link of the previous call. If it differs, the cached contexts are
  // dropped, and handles given out for the old link must not be used any more.
  if (std::exchange(cachedLink_, serialized) != serialized) cachedBySilence_.clear();
  CCryptProv& cached = cachedBySilence_[silent];
  if (cached) {
    // A PIN that was set on another context since the last call reaches the cached one this way.
    PassOnPin(cached.get());
  } else {
    cached = Open(link, silent);
  }
  return cached.get();
}

// The latest context is asked first.
void AcquiredKeys::PassOnPin(HCRYPTPROV provider) {
  // The handles are not owned and their callers may have closed them, so closed ones are removed
  // before any is asked for its PIN.
  std::erase_if(opened_, [](HCRYPTPROV other) { return !IsContextOpen(other); });
  for (auto other = opened_.rbegin(); other != opened_.rend(); ++other) {
    if (*other != provider && SharePin(*other, provider)) return;
  }
}

}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

// The link alone decides whether the provider is cached.
BOOL CryptAcquireCertificatePrivateKey(PCCERT_CONTEXT certificate, DWORD flags, void* reserved,
                                       HCRYPTPROV_OR_NCRYPT_KEY_HANDLE* provider, DWORD* keySpec,
                                       BOOL* callerFrees) {
  return GuardApi([&] {
    Require(provider != nullptr && reserved == nullptr, E_INVALIDARG);
    Require((flags & ~(CRYPT_ACQUIRE_USE_PROV_INFO_FLAG | CRYPT_ACQUIRE_SILENT_FLAG)) == 0,
            NTE_BAD_FLAGS);
    const CertificateContext& context = Behind(certificate);
    const std::optional<Bytes> property = context.entry().FindProperty(CERT_KEY_PROV_INFO_PROP_ID);
    Require(property.has_value(), CRYPT_E_NO_KEY_PROPERTY);

    const Record<CRYPT_KEY_PROV_INFO> link = ParseKeyLink(*property);
    const bool silent = (flags & CRYPT_ACQUIRE_SILENT_FLAG) != 0;
    const bool cached = (link->dwFlags & CERT_SET_KEY_PROV_HANDLE_PROP_ID) != 0;
    *provider = cached ? context.acquiredKeys.OpenCached(*link, silent)
                       : context.acquiredKeys.Open(*link, silent).release();
    if (keySpec) *keySpec = link->dwKeySpec;
    if (callerFrees) *callerFrees = !cached;
  });
}
