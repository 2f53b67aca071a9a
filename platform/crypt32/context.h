// What stands behind a PCCERT_CONTEXT and a PCCRL_CONTEXT.
#pragma once

#include "crypt32/acquired_keys.h"
#include "crypt32/store.h"

namespace Dedidav::Platform {

// Each step through a store makes a new context; a duplicate is the same one. A context keeps its
// store open.
class EntryContext : public ReferenceCounted {
 public:
  // `store` is null for an entry that is in none.
  EntryContext(HCERTSTORE store, Place place);

  HCERTSTORE store() const { return store_.get(); }
  const Place& place() const { return place_; }
  const Entry& entry() const { return *place_.entry; }
  const Content& content() const { return entry().content(); }

  // These change the store too. No value removes the property.
  void SetProperty(DWORD id, const std::optional<Bytes>& value) const;
  void RemoveFromStore() const;

 private:
  StoreHandle store_;
  Place place_;
};

struct CertificateContext : CERT_CONTEXT, EntryContext {
  static constexpr ContentKind kKind = ContentKind::kCertificate;

  CertificateContext(HCERTSTORE store, Place place);

  // Here and not in the entry, which all pages of the process share: these may hold a PIN.
  mutable AcquiredKeys acquiredKeys;
};

struct CrlContext : CRL_CONTEXT, EntryContext {
  static constexpr ContentKind kKind = ContentKind::kCrl;

  CrlContext(HCERTSTORE store, Place place);
};

// These throw E_INVALIDARG for null.
const CertificateContext& Behind(PCCERT_CONTEXT certificate);
const CrlContext& Behind(PCCRL_CONTEXT crl);

// The context of the next entry after `previous`, or from null the first, that `matches` accepts.
// When there is none it sets CRYPT_E_NOT_FOUND and gives null: every walk ends so, and a throw for
// each would cost more than the walk.
template <class T, class Predicate>
const T* FindNext(HCERTSTORE handle, const T* previous, Predicate matches) {
  const Store& store = Store::Behind(handle);
  Require(!previous || previous->store() == handle, E_INVALIDARG);
  Place place = previous ? previous->place() : Place{};
  do {
    place = store.Next(T::kKind, place);
    if (place.entry == nullptr) {
      SetLastError(CRYPT_E_NOT_FOUND);
      return nullptr;
    }
  } while (!matches(place.entry->content()));
  return new T(handle, std::move(place));
}

}  // namespace Dedidav::Platform
