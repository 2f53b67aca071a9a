// What stands behind an HCERTSTORE.
#pragma once

#include "base/crypt_handles.h"
#include "crypt32/reference_counted.h"
#include "crypt32/shelf.h"

namespace Dedidav::Platform {

// A shelf with the rules under which it was opened.
struct ShelfAccess {
  std::shared_ptr<Shelf> shelf;
  DWORD flags = 0;           // CertOpenStore's
  bool isUsersRoot = false;  // the user decides whom to trust: changes need consent

  bool Shows(const Entry& entry) const;

  EntryPtr Add(Item item, DWORD disposition) const;
  void Remove(const Entry& entry) const;
  void SetProperty(Entry& entry, DWORD id, const std::optional<Bytes>& value) const;
};

// An entry of a store, and which of the store's shelves it is on.
struct Place {
  std::size_t shelf = 0;
  EntryPtr entry;
};

class Store : public ReferenceCounted {
 public:
  // A collection starts without a shelf and takes those of its members; any other store has one.
  static StoreHandle OpenCollection();
  static StoreHandle Open(ShelfAccess access);
  static StoreHandle OpenInMemory(std::vector<Item> items, DWORD flags);

  // Throws E_INVALIDARG for null.
  static Store& Behind(HCERTSTORE handle);

  // A member that is a collection brings the members that it has at this moment.
  void AddMember(const Store& member);

  const ShelfAccess& access(const Place& place) const { return shelves_[place.shelf]; }

  // From the empty place to the first, and from the last to the empty one.
  Place Next(ContentKind kind, const Place& after) const;

  // The archived ones included.
  std::vector<Item> Items() const;

  Place Add(Item item, DWORD disposition) const;

 private:
  Store(bool isCollection, std::vector<ShelfAccess> shelves)
      : isCollection_(isCollection), shelves_(std::move(shelves)) {}

  bool isCollection_;
  std::vector<ShelfAccess> shelves_;
};

}  // namespace Dedidav::Platform
