// Importing a PFX file: its keys go into containers, its certificates into a memory store.
#include "base/crypt_calls.h"
#include "crypt32/pkcs12.h"
#include "crypt32/serialized_store.h"
#include "crypt32/store.h"
#include "provider/key_services.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

// Any other flag makes the import fail before the file is read.
constexpr DWORD kKnownImportFlags =
    CRYPT_EXPORTABLE | CRYPT_USER_PROTECTED | CRYPT_MACHINE_KEYSET | CRYPT_USER_KEYSET;

// The containers of one import. They are deleted again unless all of it succeeds.
class NewContainers {
 public:
  explicit NewContainers(DWORD flags) : flags_(flags) {}
  // A copy would delete the same containers a second time.
  NewContainers(const NewContainers&) = delete;
  NewContainers& operator=(const NewContainers&) = delete;
  ~NewContainers() {
    // Each deletion has a Guard of its own, since an exception must not leave a destructor.
    for (const KeyLocation& key : keys_) Guard([&] { Delete(key); });
  }

  // Gives the link to the key, as a property's value.
  Bytes Add(const PfxKey& key, ByteView certificate) {
    // The location is recorded before the link is built, so a failure in serializing still gets
    // the new container deleted.
    KeyLocation& location =
        keys_.emplace_back(ImportPrivateKey(key.key.get(), key.keySpec, certificate, flags_));
    return SerializeKeyLink({location.container.data(), location.providerName.data(),
                             location.providerType, flags_ & CRYPT_MACHINE_KEYSET, 0, nullptr,
                             location.keySpec});
  }

  // With the list empty, the destructor finds nothing to delete.
  void Keep() { keys_.clear(); }

 private:
  void Delete(const KeyLocation& key) const {
    // With CRYPT_DELETEKEYSET this call deletes the container instead of opening it. The machine
    // flag must be that of the import, or the name would be looked up in the other key set.
    AcquireContext(key.container, key.providerName, key.providerType,
                   CRYPT_DELETEKEYSET | (flags_ & CRYPT_MACHINE_KEYSET));
  }

  DWORD flags_;
  std::vector<KeyLocation> keys_;
};

std::vector<Item> ItemsOf(const PfxContents& contents) {
  std::vector<Item> items;
  for (const auto& [encoded, name] : contents.certificates) {
    Item& item = items.emplace_back(MakeItem(ContentKind::kCertificate, encoded));
    // The property's value includes the terminating zero. A certificate without a name gets no
    // property at all, not an empty one.
    if (!name.empty()) item.properties[CERT_FRIENDLY_NAME_PROP_ID] = ToUtf16Bytes(name + WCHAR{0});
  }
  for (const Bytes& crl : contents.crls) items.push_back(MakeItem(ContentKind::kCrl, crl));
  return items;
}

// By the public key itself: the identifiers that a file has for this purpose are optional.
std::vector<Item*> CertificatesOf(const PfxKey& key, std::vector<Item>& items) {
  std::vector<Item*> certificates;
  for (Item& item : items) {
    if (item.content->kind() == ContentKind::kCertificate &&
        X509_check_private_key(item.content->parsedCertificate(), key.key.get()) == 1) {
      certificates.push_back(&item);
    }
  }
  // Each certificate that does not match leaves an error in OpenSSL's queue, where a later call
  // could take it for its own.
  ERR_clear_error();
  return certificates;
}

}  // namespace

HCERTSTORE PFXImportCertStore(CRYPT_DATA_BLOB* pfx, LPCWSTR password, DWORD flags) {
  return GuardApi([&] {
    Require(pfx != nullptr && (flags & ~kKnownImportFlags) == 0, E_INVALIDARG);
    Require(!(flags & CRYPT_MACHINE_KEYSET) || !(flags & CRYPT_USER_KEYSET), E_INVALIDARG);
    const PfxContents contents = ReadPfx(AsBytes(*pfx), password ? password : WStringView());
    std::vector<Item> items = ItemsOf(contents);

    // From here on, an exception deletes every container made so far.
    NewContainers containers(flags);
    for (const PfxKey& key : contents.keys) {
      const std::vector<Item*> certificates = CertificatesOf(key, items);
      // A key that no certificate matches is imported all the same, with an empty view in place of
      // the certificate.
      const Bytes link = containers.Add(
          key, certificates.empty() ? ByteView() : certificates.front()->content->encoded());
      // Several certificates may share one key, for instance after a renewal; all of them link to
      // the same container.
      for (Item* item : certificates) item->properties[CERT_KEY_PROV_INFO_PROP_ID] = link;
    }
    StoreHandle store = Store::OpenInMemory(std::move(items), 0);
    // This must follow the opening of the store: if that fails, the containers must still go.
    containers.Keep();
    return store.release();
  });
}
