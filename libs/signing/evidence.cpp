/*
 * Gathers loose encoded certificates, CRLs and OCSP responses into CryptoAPI stores that can be
 * searched together. Callers fill a memory store with the Add functions, then join it with others
 * into one collection. Items that do not parse are skipped, while a failure of the store itself
 * throws.
 */
#include "signing/evidence.h"

#include "base/text.h"
#include "base/trust.h"

namespace Dedidav::Signing {
namespace {

void AddCrl(HCERTSTORE store, const CrlHandle& crl) {
  if (crl) Check(CertAddCRLContextToStore(store, crl.get(), CERT_STORE_ADD_ALWAYS, nullptr));
}

// Unlike the other stores here, one that fails to open gives an empty handle instead of throwing,
// and JoinStores then leaves it out.
StoreHandle OpenUserStore(LPCWSTR name) {
  return StoreHandle(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                   CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_READONLY_FLAG,
                                   name));
}

}  // namespace

StoreHandle NewMemoryStore() {
  return StoreHandle(Check(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr)));
}

StoreHandle JoinStores(std::initializer_list<HCERTSTORE> stores) {
  StoreHandle collection(Check(CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr)));
  for (const HCERTSTORE store : stores) {
    if (store != nullptr) Check(CertAddStoreToCollection(collection.get(), store, 0, 0));
  }
  return collection;
}

void AddCertificates(HCERTSTORE store, const std::vector<ByteView>& certificates) {
  for (const ByteView encoded : certificates) {
    const CertHandle certificate(
        CertCreateCertificateContext(kAsnEncoding, encoded.data(), Size(encoded)));
    if (!certificate) continue;
    // CERT_STORE_ADD_ALWAYS does not look for an equal entry, so duplicates in the input stay
    // duplicates in the store.
    Check(
        CertAddCertificateContextToStore(store, certificate.get(), CERT_STORE_ADD_ALWAYS, nullptr));
  }
}

void AddCrls(HCERTSTORE store, const std::vector<ByteView>& crls) {
  for (const ByteView encoded : crls) {
    AddCrl(store, CrlHandle(CertCreateCRLContext(kAsnEncoding, encoded.data(), Size(encoded))));
  }
}

void AddOcspResponses(HCERTSTORE store, const std::vector<ByteView>& basicResponses) {
  for (const ByteView encoded : basicResponses) AddCrl(store, WrapOcspResponse(encoded));
}

StoreHandle OpenPersonalStores() {
  // Both handles are temporaries that end with this statement; the collection's own references
  // keep the stores open.
  return JoinStores({OpenUserStore(WIDE("My")).get(), OpenUserStore(WIDE("AddressBook")).get()});
}

}  // namespace Dedidav::Signing
