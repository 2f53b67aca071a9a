#include "crypt32/store.h"

#include "crypt32/root_consent.h"

namespace Dedidav::Platform {
namespace {

void RequireWritable(const ShelfAccess& access) {
  Require((access.flags & CERT_STORE_READONLY_FLAG) == 0, E_ACCESSDENIED);
}

bool NeedsConsent(const ShelfAccess& access, const Content& content) {
  return access.isUsersRoot && content.kind() == ContentKind::kCertificate;
}

}  // namespace

bool ShelfAccess::Shows(const Entry& entry) const {
  return (flags & CERT_STORE_ENUM_ARCHIVED_FLAG) != 0 || !entry.IsArchived();
}

EntryPtr ShelfAccess::Add(Item item, DWORD disposition) const {
  const bool keepsExisting =
      disposition == CERT_STORE_ADD_NEW || disposition == CERT_STORE_ADD_USE_EXISTING;
  Require(keepsExisting || disposition == CERT_STORE_ADD_REPLACE_EXISTING ||
              disposition == CERT_STORE_ADD_ALWAYS || disposition == CERT_STORE_ADD_NEWER,
          E_INVALIDARG);
  RequireWritable(*this);
  const Content& content = *item.content;
  if (NeedsConsent(*this, content) && !(keepsExisting && shelf->Holds(content))) {
    RequireConsent(TrustChange::kGrant, content);
  }
  return shelf->Add(std::move(item), disposition);
}

void ShelfAccess::Remove(const Entry& entry) const {
  RequireWritable(*this);
  if (NeedsConsent(*this, entry.content())) RequireConsent(TrustChange::kWithdraw, entry.content());
  shelf->Remove(entry);
}

// As on Windows, a property can be set in a read-only store that lives in memory only.
void ShelfAccess::SetProperty(Entry& entry, DWORD id, const std::optional<Bytes>& value) const {
  if (shelf->IsPersistent()) RequireWritable(*this);

  // Chains do not see an archived root, so that mark gives and takes trust too.
  if (id == CERT_ARCHIVED_PROP_ID && NeedsConsent(*this, entry.content()) &&
      value.has_value() != entry.IsArchived()) {
    RequireConsent(value ? TrustChange::kWithdraw : TrustChange::kGrant, entry.content());
  }
  shelf->SetProperty(entry, id, value);
}

StoreHandle Store::OpenCollection() { return StoreHandle(new Store(true, {})); }

StoreHandle Store::Open(ShelfAccess access) {
  return StoreHandle(new Store(false, {std::move(access)}));
}

StoreHandle Store::OpenInMemory(std::vector<Item> items, DWORD flags) {
  const auto shelf = std::make_shared<Shelf>();
  for (Item& item : items) shelf->Add(std::move(item), CERT_STORE_ADD_ALWAYS);
  return Open({shelf, flags});
}

Store& Store::Behind(HCERTSTORE handle) {
  Require(handle != nullptr, E_INVALIDARG);
  return *static_cast<Store*>(handle);
}

void Store::AddMember(const Store& member) {
  Require(isCollection_ && &member != this, E_INVALIDARG);
  shelves_.insert(shelves_.end(), member.shelves_.begin(), member.shelves_.end());
}

Place Store::Next(ContentKind kind, const Place& after) const {
  Position position = after.entry ? after.entry->position() : 0;
  for (std::size_t i = after.shelf; i < shelves_.size(); ++i, position = 0) {
    while (EntryPtr entry = shelves_[i].shelf->Next(kind, position)) {
      if (shelves_[i].Shows(*entry)) return {i, std::move(entry)};
      position = entry->position();
    }
  }
  return {};
}

std::vector<Item> Store::Items() const {
  std::vector<Item> items;
  for (const ShelfAccess& access : shelves_) {
    std::ranges::move(access.shelf->Items(), std::back_inserter(items));
  }
  return items;
}

Place Store::Add(Item item, DWORD disposition) const {
  Require(!isCollection_, E_ACCESSDENIED);  // no member is ever enabled for adding
  return {0, shelves_.front().Add(std::move(item), disposition)};
}

}  // namespace Dedidav::Platform
