// The items of one store, in the order in which they were added. A shelf may be used from several
// threads and through several handles; what a handle may see and do is that handle's business.
#pragma once

#include <optional>
#include <vector>

#include "crypt32/store_folder.h"

namespace Dedidav::Platform {

// An item as a shelf and its contexts share it. One that is on no shelf has the position 0.
class Entry {
 public:
  explicit Entry(Item item, Position position = 0) : item_(std::move(item)), position_(position) {}

  const Content& content() const { return *item_.content; }
  Position position() const { return position_; }

  Item Copy() const;
  std::optional<Bytes> FindProperty(DWORD id) const;
  bool IsArchived() const { return FindProperty(CERT_ARCHIVED_PROP_ID).has_value(); }

  // In memory only. No value removes the property.
  void SetProperty(DWORD id, const std::optional<Bytes>& value);
  void SetProperties(Properties properties);

 private:
  mutable std::mutex mutex_;  // guards the properties
  Item item_;
  Position position_;
};

using EntryPtr = std::shared_ptr<Entry>;

class Shelf {
 public:
  Shelf() = default;

  // The shelf of a system store, which mirrors a folder that other processes change too.
  explicit Shelf(StoreFolder folder) : folder_(std::move(folder)) {}

  bool IsPersistent() const { return folder_.has_value(); }

  // Null after the last. A walk sees every change that was made before its first step.
  EntryPtr Next(ContentKind kind, Position after);
  std::vector<Item> Items();
  bool Holds(const Content& content);

  // Gives the entry that stands for the item now. `disposition` is a CERT_STORE_ADD constant.
  EntryPtr Add(Item item, DWORD disposition);

  // An entry that has left the shelf meanwhile stays away.
  void Remove(const Entry& entry);
  void SetProperty(Entry& entry, DWORD id, const std::optional<Bytes>& value);

 private:
  template <class Change>
  void Transact(Change change);
  void Refresh();
  void Mirror(std::map<Position, Item> items);

  std::vector<EntryPtr> FindSame(const Content& content) const;
  bool IsOnShelf(const Entry& entry) const;
  EntryPtr AddNewerCrl(Item item, const std::vector<EntryPtr>& editions);

  // These change the folder first, and the memory only when that has worked.
  EntryPtr Append(Item item);
  EntryPtr Put(Item item, Position position);
  void Erase(Position position);
  void Update(Entry& entry, Properties properties);

  void Remember(const EntryPtr& entry);
  void Forget(Position position);

  std::mutex mutex_;
  std::optional<StoreFolder> folder_;
  std::map<Position, EntryPtr> entries_;
  std::map<std::pair<Bytes, Position>, EntryPtr> byIdentity_;
  Position lastPosition_ = 0;
};

}  // namespace Dedidav::Platform
