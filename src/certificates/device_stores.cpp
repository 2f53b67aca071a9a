/*
 * Gathers certificates straight from GOST providers. For smart cards it lists the readers under a
 * media filter and adds the store found on each card to a collection. For containers it goes from
 * provider to container to key, and adds each key's certificate with a link to that key. The
 * second walk passes over what fails and goes on, while the first stops at an error it does not
 * expect.
 */
#include "certificates/device_stores.h"

#include "gost_provider.h"
#include "keys/container_list.h"
#include "keys/find_private_key.h"
#include "keys/provider_search.h"
#include "keys/reader_list.h"

namespace Dedidav::PKI::CAdES {
namespace {

using ATL2::CCertContext;
using ATL2::CCertStore;

constexpr DWORD kLastBuildWithoutExtendedListing = 10000;

// Limits a provider to one kind of media while it lives. The setting outlives the context.
class MediaFilter {
 public:
  // The old setting has to be read before the new one replaces it, as the destructor puts it back.
  MediaFilter(HCRYPTPROV provider, const char* media) : provider_(provider) {
    // One byte is held back, so the zeroed buffer still ends in a zero when the provider fills the
    // other 63.
    DWORD size = sizeof previous_ - 1;
    CryptGetProvParam(provider, PP_MEDIA_FILTER, previous_, &size, 0);
    SetProvParam(provider, PP_MEDIA_FILTER, media);
  }
  // A copy would restore the setting a second time, perhaps after the provider was closed.
  MediaFilter(const MediaFilter&) = delete;
  MediaFilter& operator=(const MediaFilter&) = delete;
  ~MediaFilter() {
    // Calls the API directly and ignores the result, since a destructor must not throw. With no
    // earlier filter known, a null pointer removes the current one.
    CryptSetProvParam(provider_, PP_MEDIA_FILTER, previous_[0] != 0 ? previous_ : nullptr, 0);
  }

 private:
  HCRYPTPROV provider_;
  BYTE previous_[64] = {};
};

void AddCardStore(const CCertStore& collection, const ReaderRecord& reader) {
  CCryptProv card;
  const auto open = [&] {
    // The name has the prefix and the reader but no container. CRYPT_SILENT makes the provider
    // fail where it would otherwise ask the user.
    card = AcquireContext(ToWide(GOST_DEVICE_PREFIX) + reader.name, {}, PROV_GOST_2012_256,
                          CRYPT_SILENT);
  };
  const HRESULT result = Attempt(open).result();
  if (result == NTE_BAD_KEYSET) return;  // no card, or one without keys
  // Any other error also leaves FillSmartCardStore, so the readers after this one are not visited.
  CheckHr(result);
  collection.AddToCollection(CCertStore::OpenSerialized(
      GetProvParam(card.get(), PP_USER_CERTSTORE, CRYPT_SERIALIZED_STORE)));
}

// Providers of several types can show one container. A key belongs to the type of its algorithm.
bool BelongsToOtherType(HCRYPTKEY key, DWORD providerType) {
  // Remains 0 if the algorithm cannot be read. That matches no case, so the certificate is kept.
  ALG_ID algorithm = 0;
  Attempt([&] { algorithm = GetKeyValue<ALG_ID>(key, KP_ALGID); });
  switch (algorithm) {
    case CALG_GOST_SIGN_2001:
    case CALG_GOST_EXCHANGE_2001:
      return providerType != PROV_GOST_2001;
    case CALG_GOST_SIGN_2012_256:
    case CALG_GOST_EXCHANGE_2012_256:
      // A 2012 256-bit key seen through a PROV_GOST_2012_512 provider is refused here, and
      // accepted when the walk comes to a PROV_GOST_2012_256 one. Its link thus names a provider
      // type that suits the key.
      return providerType != PROV_GOST_2012_256;
    case CALG_GOST_SIGN_2012_512:
    case CALG_GOST_EXCHANGE_2012_512:
      return providerType != PROV_GOST_2012_512;
  }
  return false;
}

bool IsArchivedIn(const CCertStore& filter, const CCertContext& certificate) {
  const CCertContext stored = filter.FindByThumbprint(certificate.GetThumbprint());
  // A certificate that is not in the filter store at all counts as not archived.
  return stored && stored.FindProperty(CERT_ARCHIVED_PROP_ID);
}

void AddKeyCertificateToStore(HCRYPTPROV container, const KeyLocation& location,
                              const CCertStore& store, const CCertStore& filter) {
  const CCryptKey key = GetUserKey(container, location.keySpec);
  const auto certificate = CCertContext::CreateFromEncoded(GetKeyParam(key.get(), KP_CERTIFICATE));
  if (BelongsToOtherType(key.get(), location.providerType)) return;
  if (filter && IsArchivedIn(filter, certificate)) return;
  // Must precede the insertion: the store makes its own copy, with the properties that the
  // certificate has at that moment.
  certificate.SetKeyProvInfo(location.AsLink());
  // CERT_STORE_ADD_NEW refuses a certificate that is already there, so the link to the container
  // found first stays.
  store.AddCertificate(certificate.get(), CERT_STORE_ADD_NEW);
}

// A missing key, a key without a certificate and a certificate seen before are passed over.
void AddContainerCertificatesToStore(const ProviderEntry& provider, const WString& name,
                                     const CCertStore& store, const CCertStore& filter) {
  const CCryptProv container = AcquireContext(name, provider.name, provider.type, CRYPT_SILENT);
  for (const DWORD keySpec : {AT_KEYEXCHANGE, AT_SIGNATURE}) {
    // Each key has its own Attempt, so a container without an exchange key still gets its
    // signature key examined.
    Attempt([&] {
      AddKeyCertificateToStore(container.get(), {name, provider.name, provider.type, keySpec},
                               store, filter);
    });
  }
}

// None for a provider that cannot be opened.
std::vector<WString> ContainersOf(const ProviderEntry& provider) {
  CCryptProv context;
  if (!Attempt([&] { context = AcquireVerifyContext(provider.type, provider.name); })) return {};
  DWORD build = 0;
  // If the build cannot be read it stays 0 and the plain listing is used. Build 10000 also gets
  // the plain one, 10001 the extended one.
  Attempt([&] { build = GetProvValue<GOST_BUILD_INFO>(context.get(), PP_BUILD_INFO).build; });
  return ListContainerNames(
      context.get(),
      CRYPT_UNIQUE | (build > kLastBuildWithoutExtendedListing ? CRYPT_ENUM_EXTENDED : 0));
}

}  // namespace

void FillSmartCardStore(const CCertStore& collection) {
  const CCryptProv provider = AcquireVerifyContext(PROV_GOST_2012_256);
  // Has to be in place before the readers are listed. Being declared after `provider`, it is
  // destroyed first, while the handle it restores is still open.
  const MediaFilter cardsOnly(provider.get(), GOST_MEDIA_SMART_CARD);
  std::vector<ReaderRecord> readers;
  const HRESULT result = Attempt([&] { readers = ListReaders(provider.get()); }).result();
  // This code means that there are no readers, and the loop below then has nothing to do.
  if (result != HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS)) CheckHr(result);
  for (const ReaderRecord& reader : readers) AddCardStore(collection, reader);
}

void FillAllContainersStore(const CCertStore& store, const StoreOpenParams& params) {
  // Stays null when archived certificates are wanted, which switches off the check in
  // AddKeyCertificateToStore.
  CCertStore filter;
  if (params.archivedFlag() == 0) {
    // Archived certificates are the ones looked for, so the store is opened to show them. If it
    // cannot be opened, the exception ends the fill before any container is read.
    filter = CCertStore::OpenSystemStore(WIDE("My"), CERT_SYSTEM_STORE_CURRENT_USER |
                                                         CERT_STORE_READONLY_FLAG |
                                                         CERT_STORE_ENUM_ARCHIVED_FLAG);
  }
  for (const ProviderEntry& provider : ListProviders()) {
    if (!IsGostProviderType(provider.type)) continue;
    for (const WString& name : ContainersOf(provider)) {
      // One damaged container must not hide the others.
      Attempt([&] { AddContainerCertificatesToStore(provider, name, store, filter); });
    }
  }
}

}  // namespace Dedidav::PKI::CAdES
