/*
 * Keeps a store's items in two maps, one by position for walks in order and one by identity and
 * position for finding copies of an item. Where there is a folder, the maps mirror it: changes run
 * inside Transact, which works on the folder's latest state, and reads call Refresh. The private
 * helpers take no shelf lock themselves and count on their caller to hold mutex_. Each entry has a
 * lock of its own, because contexts use entries without going through the shelf.
 */
#include "crypt32/shelf.h"

#include <utility>

namespace Dedidav::Platform {
namespace {

void Assign(Properties& properties, DWORD id, const std::optional<Bytes>& value) {
  if (value) {
    properties[id] = *value;
  } else {
    properties.erase(id);
  }
}

// A second copy adds what the first lacks, but cannot make it vanish into the archive.
Properties Merged(Properties existing, Properties added) {
  added.erase(CERT_ARCHIVED_PROP_ID);
  // Moves over only the ids that `existing` lacks. Merging {11: B, 12: C} into {11: A} gives {11:
  // A, 12: C}.
  existing.merge(added);
  return existing;
}

}  // namespace

// Copies the properties under the lock, while the content is shared through its pointer.
Item Entry::Copy() const {
  const std::lock_guard lock(mutex_);
  return item_;
}

std::optional<Bytes> Entry::FindProperty(DWORD id) const {
  const std::lock_guard lock(mutex_);
  const auto property = item_.properties.find(id);
  if (property == item_.properties.end()) return std::nullopt;
  return property->second;
}

void Entry::SetProperty(DWORD id, const std::optional<Bytes>& value) {
  const std::lock_guard lock(mutex_);
  Assign(item_.properties, id, value);
}

void Entry::SetProperties(Properties properties) {
  const std::lock_guard lock(mutex_);
  item_.properties = std::move(properties);
}

// Runs `change` on the folder's latest state, with every other thread and process locked out.
template <class Change>
void Shelf::Transact(Change change) {
  // The mutex is not recursive, so `change` must not call Next, Items, Holds or another method
  // that locks. Entry locks are taken inside this one and never the other way round, which rules
  // out a deadlock between them.
  const std::lock_guard lock(mutex_);
  if (!folder_) return change();
  folder_->Change([&](std::map<Position, Item> items) { Mirror(std::move(items)); }, change);
}

EntryPtr Shelf::Next(ContentKind kind, Position after) {
  const std::lock_guard lock(mutex_);
  // Later steps use the maps as they stand. As upper_bound needs no entry at `after`, the walk
  // goes on even if that one was removed: with 1, 2 and 4 on the shelf, 3 leads to 4.
  if (after == 0) Refresh();
  const auto next =
      std::find_if(entries_.upper_bound(after), entries_.end(),
                   [&](const auto& slot) { return slot.second->content().kind() == kind; });
  return next == entries_.end() ? nullptr : next->second;
}

std::vector<Item> Shelf::Items() {
  const std::lock_guard lock(mutex_);
  Refresh();
  std::vector<Item> items;
  for (const auto& [position, entry] : entries_) items.push_back(entry->Copy());
  return items;
}

bool Shelf::Holds(const Content& content) {
  const std::lock_guard lock(mutex_);
  Refresh();
  return !FindSame(content).empty();
}

EntryPtr Shelf::Add(Item item, DWORD disposition) {
  EntryPtr added;
  Transact([&] {
    // CERT_STORE_ADD_ALWAYS counts as finding no copy, so the item is appended even beside an
    // identical one.
    const std::vector<EntryPtr> same =
        disposition == CERT_STORE_ADD_ALWAYS ? std::vector<EntryPtr>() : FindSame(*item.content);
    if (same.empty()) {
      added = Append(std::move(item));
    } else if (disposition == CERT_STORE_ADD_USE_EXISTING) {
      added = same.front();
      Update(*added, Merged(added->Copy().properties, std::move(item.properties)));
    } else if (disposition == CERT_STORE_ADD_REPLACE_EXISTING) {
      // The new entry takes over the position of the first copy. Contexts that hold the old entry
      // keep it, but it is no longer on the shelf.
      added = Put(std::move(item), same.front()->position());
    } else if (disposition == CERT_STORE_ADD_NEWER && item.content->kind() == ContentKind::kCrl) {
      added = AddNewerCrl(std::move(item), same);
    } else {
      Throw(CRYPT_E_EXISTS);
    }
  });
  return added;
}

void Shelf::Remove(const Entry& entry) {
  Transact([&] {
    if (IsOnShelf(entry)) Erase(entry.position());
  });
}

void Shelf::SetProperty(Entry& entry, DWORD id, const std::optional<Bytes>& value) {
  Transact([&] {
    // A context may outlive its entry's place on the shelf. It still sees its own change, but
    // nothing is written to the folder, which would bring the item back.
    if (!IsOnShelf(entry)) return entry.SetProperty(id, value);
    Properties properties = entry.Copy().properties;
    Assign(properties, id, value);
    Update(entry, std::move(properties));
  });
}

void Shelf::Refresh() {
  if (folder_) folder_->Read([&](std::map<Position, Item> items) { Mirror(std::move(items)); });
}

// Entries that are still there are kept, so that their contexts see the new properties.
void Shelf::Mirror(std::map<Position, Item> items) {
  const std::map<Position, EntryPtr> before = std::exchange(entries_, {});
  byIdentity_.clear();
  for (auto& slot : items) {
    const Position position = slot.first;
    Item& item = slot.second;
    const auto known = before.find(position);
    // The position alone does not prove that the item is the same, since another process may have
    // replaced what is stored there.
    if (known != before.end() && known->second->content().encoded() == item.content->encoded()) {
      known->second->SetProperties(std::move(item.properties));
      Remember(known->second);
    } else {
      Remember(std::make_shared<Entry>(std::move(item), position));
    }
  }
}

std::vector<EntryPtr> Shelf::FindSame(const Content& content) const {
  std::vector<EntryPtr> same;
  // Keys sort by identity, then position, and the shelf numbers its items from 1, so 0 leads to
  // the first copy. The result is in order of position.
  for (auto slot = byIdentity_.lower_bound({content.identity(), 0});
       slot != byIdentity_.end() && slot->first.first == content.identity(); ++slot) {
    same.push_back(slot->second);
  }
  return same;
}

bool Shelf::IsOnShelf(const Entry& entry) const {
  const auto slot = entries_.find(entry.position());
  // Compares addresses, because a replacement has the same position as the entry it displaced.
  return slot != entries_.end() && slot->second.get() == &entry;
}

// A CRL is added only as an edition later (by thisUpdate, then CRL number) than each of its scope
// that the shelf holds, and takes their place. One of the same edition adds nothing, even where it
// was signed anew or names another nextUpdate.
EntryPtr Shelf::AddNewerCrl(Item item, const std::vector<EntryPtr>& editions) {
  for (const EntryPtr& edition : editions) {
    Require(edition->content().CompareEdition(*item.content) < 0, CRYPT_E_EXISTS);
  }
  // Added before the old editions are erased, so that a failure in between leaves an edition too
  // many and not none.
  EntryPtr added = Append(std::move(item));
  for (const EntryPtr& edition : editions) Erase(edition->position());
  return added;
}

EntryPtr Shelf::Append(Item item) {
  // Another process may have added items since, so the higher count decides: 5 here and 7 in the
  // folder give 8. Counting from lastPosition_ as well keeps this shelf from handing out a
  // position twice.
  lastPosition_ = std::max(lastPosition_, folder_ ? folder_->lastPosition() : 0) + 1;
  return Put(std::move(item), lastPosition_);
}

EntryPtr Shelf::Put(Item item, Position position) {
  if (folder_) folder_->Write(position, item);
  Forget(position);
  auto entry = std::make_shared<Entry>(std::move(item), position);
  Remember(entry);
  return entry;
}

void Shelf::Erase(Position position) {
  if (folder_) folder_->Erase(position);
  Forget(position);
}

void Shelf::Update(Entry& entry, Properties properties) {
  Item item = entry.Copy();
  // Spares the folder a write when nothing has changed.
  if (item.properties == properties) return;
  item.properties = std::move(properties);
  if (folder_) folder_->Write(entry.position(), item);
  entry.SetProperties(std::move(item.properties));
}

void Shelf::Remember(const EntryPtr& entry) {
  entries_[entry->position()] = entry;
  byIdentity_[{entry->content().identity(), entry->position()}] = entry;
}

void Shelf::Forget(Position position) {
  // The removed slot is still needed for its identity, without which the key in byIdentity_ cannot
  // be formed.
  if (const auto slot = entries_.extract(position)) {
    byIdentity_.erase({slot.mapped()->content().identity(), position});
  }
}

}  // namespace Dedidav::Platform
