// The holder of a certificate store.
#pragma once

#include "support/cert_context.h"

namespace Dedidav::ATL2 {

// One reference to an open store, or nothing. Copies share the store, which closes with the last
// of them. Operations throw; on a holder that is not open they throw E_FAIL.
class CCertStore {
 public:
  CCertStore() = default;
  explicit CCertStore(StoreHandle store) : store_(std::move(store)) {}
  CCertStore(const CCertStore& other);
  CCertStore(CCertStore&&) noexcept = default;
  CCertStore& operator=(CCertStore other) noexcept {
    store_ = std::move(other.store_);
    return *this;
  }

  // `kind` is a CERT_STORE_PROV constant.
  static CCertStore Open(LPCSTR kind, DWORD encoding, DWORD flags, const void* parameter);
  static CCertStore OpenMemoryStore(DWORD flags = 0);
  static CCertStore OpenCollection();
  static CCertStore OpenPkcs7(ByteView message);
  static CCertStore OpenSerialized(ByteView serialized);

  // `flags` include the location.
  static CCertStore OpenSystemStore(const WString& name, DWORD flags);

  HCERTSTORE get() const { return store_.get(); }
  explicit operator bool() const { return get() != nullptr; }
  void Close() { store_.reset(); }

  // The collection keeps its member open.
  void AddToCollection(const CCertStore& member) const;

  // The store takes a copy, with the properties.
  void AddCertificate(PCCERT_CONTEXT certificate, DWORD disposition) const;
  void AddCRL(PCCRL_CONTEXT crl, DWORD disposition) const;

  // Each of these moves its holder on to the next item, or from empty to the first. After the last
  // it answers false and leaves the holder empty:
  //   for (CCertContext certificate; store.NextCertificate(certificate);) ...
  bool NextCertificate(CCertContext& certificate) const;
  bool NextCRL(CrlHandle& crl) const;
  bool FindCertificate(CCertContext& certificate, DWORD type, const void* criterion,
                       DWORD flags = 0) const;

  // The store's own context, or an empty holder when the store has none.
  CCertContext FindExisting(const CCertContext& certificate) const;
  CCertContext FindByThumbprint(ByteView thumbprint) const;

  // `format` is a CERT_STORE_SAVE_AS constant.
  Bytes Save(DWORD format) const;

 private:
  HCERTSTORE Held() const;

  StoreHandle store_;
};

}  // namespace Dedidav::ATL2
