/*
 * Opens certificate stores of several kinds and reads, changes, imports and exports what they
 * hold. Open settles the kind of store and keeps its handle, location, name, mode and flags, which
 * the other methods consult. Public methods work inside Guard, so that helpers may throw while
 * callers get an HRESULT. Certificates are handed out as copies in memory stores, either all at
 * once or one by one.
 */
#include "certificates/store.h"

#include "certificates/certificate.h"
#include "certificates/certificates.h"
#include "certificates/crl.h"
#include "certificates/device_stores.h"
#include "certificates/fields.h"

namespace Dedidav::PKI::CAdES {
namespace {

using ATL2::CCertContext;
using ATL2::CCertStore;

// An open mode is one of the first three with any of the last two.
constexpr DWORD kReadOnly = 0;
constexpr DWORD kMaximumAllowed = 2;  // 1 is read and write
constexpr DWORD kExistingOnly = 0x80;
constexpr DWORD kIncludeArchived = 0x100;

// The user's stores that a page may add certificates to. "My" is filled by enrollment only.
constexpr WStringView kStoresOpenToPages[] = {WIDE("root"), WIDE("ca"), WIDE("addressbook")};

// Unknown bits stay in the result, so that the range check in MapStoreOpenMode refuses them: 0x102
// gives 2, but 0x200 stays 0x200.
DWORD AccessOf(DWORD mode) { return mode & ~(kExistingOnly | kIncludeArchived); }

DWORD MapStoreOpenMode(DWORD mode) {
  Require(AccessOf(mode) <= kMaximumAllowed, E_INVALIDARG);
  // Mode 0x80 gives the read-only and open-existing flags, and 0x102 the archived flag alone.
  return (AccessOf(mode) == kReadOnly ? CERT_STORE_READONLY_FLAG : 0) |
         (mode & kExistingOnly ? CERT_STORE_OPEN_EXISTING_FLAG : 0) |
         (mode & kIncludeArchived ? CERT_STORE_ENUM_ARCHIVED_FLAG : 0);
}

// 0 for what is no system store.
DWORD MapStoreLocation(StoreLocation location) {
  switch (location) {
    case StoreLocation::kLocalMachine:
      return CERT_SYSTEM_STORE_LOCAL_MACHINE;
    case StoreLocation::kCurrentUser:
      return CERT_SYSTEM_STORE_CURRENT_USER;
    case StoreLocation::kMemory:
    case StoreLocation::kSmartCards:
    case StoreLocation::kKeyContainers:
      return 0;
  }
  // Reached by a number that is none of the enumerators.
  Throw(E_INVALIDARG);
}

// On Windows the name becomes a part of a registry or file path.
void CheckStoreName(const WString& name) {
  CheckNoZeroCharacter(name);
  const auto isSeparator = [](WCHAR c) { return c == '\\' || c == '/'; };
  Require(std::ranges::none_of(name, isSeparator), E_INVALIDARG);
}

// Never creates the store. Leaves in `params` the flags that worked.
CCertStore OpenExistingSystemStore(StoreOpenParams& params, bool mayFallBackToReading) {
  CCertStore store;
  const auto open = [&] {
    store = CCertStore::OpenSystemStore(params.name, params.openFlags | params.locationFlags);
  };
  // Set in params itself, so the caller can keep it for later.
  params.openFlags |= CERT_STORE_OPEN_EXISTING_FLAG;
  if (mayFallBackToReading) {
    if (Attempt(open)) return store;
    // The caller sees this flag in params and so learns that writing was refused.
    params.openFlags |= CERT_STORE_READONLY_FLAG;
  }
  // Outside Attempt, so that the error of the last try reaches the caller.
  open();
  return store;
}

// DecodeBase64Text knows the text of DER by its first letter, and hands that of a serialized store
// on as it is. Such a text is read afterwards, as narrow or as UTF-16 text.
CCertStore OpenImported(ByteView data) {
  Bytes decoded = DecodeBase64Text(data);
  CCertStore store;
  // Binary forms are tried before text, PKCS #7 first.
  if (Attempt([&] { store = CCertStore::OpenPkcs7(decoded); }) ||
      Attempt([&] { store = CCertStore::OpenSerialized(decoded); })) {
    return store;
  }
  if (!Attempt([&] { decoded = StringToBlobA(AsText(decoded), CRYPT_STRING_BASE64_ANY); })) {
    // Starts from the original data, since UTF-16 text must be read before anything else has
    // converted it.
    decoded = StringToBlobW(FromUtf16Bytes(data), CRYPT_STRING_BASE64_ANY);
  }
  return CCertStore::OpenSerialized(decoded);
}

void CopyCertificates(const CCertStore& from, const CCertStore& to) {
  // An empty context starts the walk, and each step goes on from the one before.
  for (CCertContext certificate; from.NextCertificate(certificate);) {
    // Duplicates are kept, as ADD_ALWAYS does not look for an existing certificate.
    to.AddCertificate(certificate.get(), CERT_STORE_ADD_ALWAYS);
  }
}

ByteView EncodingOf(PCCRL_CONTEXT crl) { return {crl->pbCrlEncoded, crl->cbCrlEncoded}; }

}  // namespace

HRESULT CPPCadesStoreObject::Open(StoreLocation location, const WString& name, DWORD mode) {
  return Guard([&] {
    // Mode, location and name are checked before the old store is closed, so a bad argument leaves
    // it open.
    StoreOpenParams params{name, MapStoreOpenMode(mode), MapStoreLocation(location)};
    CheckStoreName(name);
    store_.Close();
    // Memory and smart-card stores set no parameters, and must not keep those of an earlier store.
    openParams_ = {};
    switch (location) {
      case StoreLocation::kMemory:
        store_ = CCertStore::OpenMemoryStore(params.openFlags);
        break;
      case StoreLocation::kLocalMachine:
      case StoreLocation::kCurrentUser:
        // Only the "maximum allowed" mode may end up reading; plain read and write fails instead.
        store_ = OpenExistingSystemStore(params, AccessOf(mode) == kMaximumAllowed);
        params.fromSystemStore = true;
        // Kept after the opening, so that they hold the flags that worked.
        openParams_ = params;
        break;
      case StoreLocation::kSmartCards:
        store_ = CCertStore::OpenCollection();
        FillSmartCardStore(store_);
        break;
      case StoreLocation::kKeyContainers:
        store_ = CCertStore::OpenMemoryStore();
        location_ = location;  // even if the filling fails, it must not pass for a memory store
        openParams_ = params;
        FillAllContainersStore(store_, params);
        break;
    }
    location_ = location;
    // Remove opens the store anew by this name and mode.
    name_ = name;
    mode_ = mode;
  });
}

HRESULT CPPCadesStoreObject::Close() {
  store_.Close();
  return S_OK;
}

HRESULT CPPCadesStoreObject::Add(const std::shared_ptr<CPPCadesNVCertificateObject>& certificate) {
  return Guard([&] {
    const CCertContext& context = certificate->CheckInitialized();
    // A memory store takes any certificate. For others the name is judged first: "My" gives
    // E_INVALIDARG, while "Root" of the local machine gives E_ACCESSDENIED.
    if (location_ != StoreLocation::kMemory) {
      Require(std::ranges::count(kStoresOpenToPages, ToLowerAscii(name_)) != 0, E_INVALIDARG);
      Require(location_ == StoreLocation::kCurrentUser, E_ACCESSDENIED);
    }
    // A certificate that is already there is kept and is no error.
    store_.AddCertificate(context.get(), CERT_STORE_ADD_USE_EXISTING);
  });
}

HRESULT CPPCadesStoreObject::AddCRL(const std::shared_ptr<CPPCadesNVCRLObject>& crl) {
  const HRESULT result =
      Guard([&] { OpenedStore().AddCRL(crl->CheckInitialized(), CERT_STORE_ADD_NEWER); });
  // CRYPT_E_EXISTS means that the store has the same CRL or a newer one, which is as good as
  // success.
  return result == CRYPT_E_EXISTS ? S_OK : result;
}

HRESULT CPPCadesStoreObject::Remove(
    const std::shared_ptr<CPPCadesNVCertificateObject>& certificate) {
  return Guard([&] {
    const CCertContext& context = certificate->CheckInitialized();
    // Works on a handle of its own. The deferred close keeps that store alive until its last
    // context is freed.
    StoreOpenParams params{name_,
                           MapStoreOpenMode(mode_) | CERT_STORE_DEFER_CLOSE_UNTIL_LAST_FREE_FLAG,
                           MapStoreLocation(location_)};
    // Memory, smart-card and container stores map to 0 and are refused.
    Require(params.locationFlags != 0, E_INVALIDARG);
    const CCertStore store = OpenExistingSystemStore(params, false);
    CCertContext stored = store.FindExisting(context);
    Require(bool(stored), CRYPT_E_NOT_FOUND);
    // Deleting frees the context even when it fails, so ownership is given up first.
    Check(CertDeleteCertificateFromStore(stored.release()));
  });
}

HRESULT CPPCadesStoreObject::RemoveCRL(const std::shared_ptr<CPPCadesNVCRLObject>& crl) {
  return Guard([&] {
    const CCertStore& store = OpenedStore();
    const ByteView wanted = EncodingOf(crl->CheckInitialized());
    // Empty, so that the search starts at the first CRL.
    CrlHandle stored;
    do {
      Require(store.NextCRL(stored), CRYPT_E_NOT_FOUND);
    } while (!Equal(EncodingOf(stored.get()), wanted));
    // The call frees the context in any case, as for certificates.
    Check(CertDeleteCRLFromStore(stored.release()));
  });
}

HRESULT CPPCadesStoreObject::Import(ByteView data) {
  return Guard([&] {
    Require(location_ == StoreLocation::kMemory, kInvalidState);
    // The data is opened before anything is copied, so unreadable data leaves the store as it was.
    CopyCertificates(OpenImported(data), store_);
  });
}

// The password is a secret as a PIN is: it is read from the script's own text, and its one copy is
// wiped. The system's function takes it up to a zero.
HRESULT CPPCadesStoreObject::ImportPFX(const WString& data, std::string_view password,
                                       DWORD flags) {
  return Guard([&] {
    const Bytes pfx = StringToBlobW(data, CRYPT_STRING_BASE64_ANY | CRYPT_STRING_STRICT);
    // The blob only points into pfx, which must live until the import is done.
    CRYPT_DATA_BLOB blob = AsBlob(pfx);
    const SecretWString widePassword = ToSecretWide(UpToZero(password));
    StoreHandle imported(Check(PFXImportCertStore(&blob, widePassword.data(), flags)));
    if (!store_) store_ = CCertStore(std::move(imported));
  });
}

HRESULT CPPCadesStoreObject::Export(StoreExportType type, EncodingType encoding,
                                    WString* text) const {
  return Guard([&] {
    const CCertStore& store = OpenedStore();
    // The type is checked before saving, the encoding only afterwards, in EncodedText.
    Require(type == StoreExportType::kSerialized || type == StoreExportType::kPkcs7, E_INVALIDARG);
    const DWORD format =
        type == StoreExportType::kPkcs7 ? CERT_STORE_SAVE_AS_PKCS7 : CERT_STORE_SAVE_AS_STORE;
    *text = EncodedText(store.Save(format), encoding);
  });
}

HRESULT CPPCadesStoreObject::get_Certificates(
    std::shared_ptr<CPPCadesNVCertificatesObject>* certificates) const {
  return Guard([&] {
    // A snapshot, so later changes to the store do not show in the collection. It takes the
    // archived flag along, without which archived copies would be skipped when the snapshot is
    // listed.
    const CCertStore snapshot = CCertStore::OpenMemoryStore(openParams_.archivedFlag());
    CopyCertificates(OpenedStore(), snapshot);
    *certificates = std::make_shared<CPPCadesNVCertificatesObject>(openParams_);
    (*certificates)->SetStore(snapshot);
  });
}

HRESULT CPPCadesStoreObject::get_CRLs(std::shared_ptr<CPPCadesNVCRLsObject>* crls) const {
  // Built from the opened store itself, with no snapshot made here.
  return Guard([&] { *crls = std::make_shared<CPPCadesNVCRLsObject>(OpenedStore()); });
}

HRESULT CPPCadesStoreObject::get_Location(StoreLocation* location) const {
  if (!store_) return kInvalidState;
  *location = location_;
  return S_OK;
}

HRESULT CPPCadesStoreObject::get_Name(WString* name) const {
  if (!store_) return kInvalidState;
  // Copying the text can throw, unlike copying the location above.
  return Guard([&] { *name = name_; });
}

// Called again and again to walk the store. With two certificates, the first two calls give one
// each; the third gives a null certificate and a collection of both, and the fourth starts afresh.
HRESULT CPPCadesStoreObject::NextUnreportedCertificate(
    std::shared_ptr<CPPCadesNVCertificateObject>* certificate,
    std::shared_ptr<CPPCadesNVCertificatesObject>* reported) {
  return Guard([&] {
    // The round is put back only when it goes on, so that its end and any failure reset it.
    CCertContext current = std::move(lastReported_);
    CCertStore copies = std::move(reported_);
    // A new round begins. The flag lets archived copies be listed.
    if (!copies) copies = CCertStore::OpenMemoryStore(CERT_STORE_ENUM_ARCHIVED_FLAG);
    certificate->reset();

    // An empty current gives the first certificate.
    if (!OpenedStore().NextCertificate(current)) {
      *reported = std::make_shared<CPPCadesNVCertificatesObject>();
      (*reported)->SetStore(copies);
      return;
    }
    copies.AddCertificate(current.get(), CERT_STORE_ADD_ALWAYS);
    *certificate = std::make_shared<CPPCadesNVCertificateObject>(current);
    // Must be the context from the opened store, not its copy, since the next step goes on from
    // it.
    lastReported_ = std::move(current);
    reported_ = std::move(copies);
  });
}

// Gives methods that need an open store one common error, kInvalidState.
const CCertStore& CPPCadesStoreObject::OpenedStore() const {
  Require(bool(store_), kInvalidState);
  return store_;
}

}  // namespace Dedidav::PKI::CAdES
