/*
 * Keeps certificates in a store and answers count, item and search requests from it. Index takes a
 * snapshot of the store when one is first needed, and the methods that change the store drop it. A
 * change made through another handle to the same store is not noticed while a snapshot exists.
 * Find puts its matches into a new collection with the same source.
 */
#include "certificates/certificates.h"

#include "certificates/certificate_status.h"
#include "certificates/store_item.h"

namespace Dedidav::PKI::CAdES {
namespace {

// A certificate whose chain cannot be built is not valid.
bool IsValidNow(const ATL2::CCertContext& certificate) {
  // Stays false when GetValidatedChain throws, as the assignment is then never reached.
  bool valid = false;
  Attempt([&] { valid = IsChainValid(GetValidatedChain(certificate, nullptr)); });
  return valid;
}

}  // namespace

CPPCadesNVCertificatesObject::CPPCadesNVCertificatesObject(StoreOpenParams source)
    : source_(std::move(source)),
      store_(ATL2::CCertStore::OpenMemoryStore(source_.archivedFlag())) {}

void CPPCadesNVCertificatesObject::SetStore(ATL2::CCertStore store) {
  index_.reset();
  store_ = std::move(store);
}

HRESULT CPPCadesNVCertificatesObject::Add(PCCERT_CONTEXT certificate) {
  return Insert(certificate, CERT_STORE_ADD_USE_EXISTING);
}

HRESULT CPPCadesNVCertificatesObject::AddAlways(PCCERT_CONTEXT certificate) {
  return Insert(certificate, CERT_STORE_ADD_ALWAYS);
}

HRESULT CPPCadesNVCertificatesObject::Insert(PCCERT_CONTEXT certificate, DWORD disposition) {
  // Dropped even if the insertion then fails, which costs no more than another walk of the store.
  index_.reset();
  return Guard([&] { store_.AddCertificate(certificate, disposition); });
}

HRESULT CPPCadesNVCertificatesObject::Clear() {
  // Puts a new store in place instead of deleting from the old one, so a store that was shared
  // through SetStore keeps its certificates.
  return Guard([&] { SetStore(ATL2::CCertStore::OpenMemoryStore()); });
}

const std::vector<ATL2::CCertContext>& CPPCadesNVCertificatesObject::Index() const {
  if (!index_) {
    // Filled apart from index_, so that an exception halfway does not leave a partial snapshot
    // behind.
    std::vector<ATL2::CCertContext> all;
    for (ATL2::CCertContext next; store_.NextCertificate(next);) all.push_back(next);
    index_ = std::move(all);
  }
  return *index_;
}

HRESULT CPPCadesNVCertificatesObject::get_Count(int* count) const {
  return Guard([&] { *count = static_cast<int>(Index().size()); });
}

HRESULT CPPCadesNVCertificatesObject::get_Item(
    int index, std::shared_ptr<CPPCadesNVCertificateObject>* certificate) const {
  return Guard([&] {
    *certificate = std::make_shared<CPPCadesNVCertificateObject>(
        ATL2::CopyCertificateContext(StoreItem(Index(), index)), source_);
  });
}

HRESULT CPPCadesNVCertificatesObject::Find(
    FindType type, const FindCriteria& criteria, bool validOnly,
    std::shared_ptr<CPPCadesNVCertificatesObject>* found) const {
  return Guard([&] {
    auto result = std::make_shared<CPPCadesNVCertificatesObject>(source_);
    for (const ATL2::CCertContext& certificate : SearchCertificates(store_, type, criteria)) {
      // Building a chain can mean fetching revocation data, so it is done only on request and only
      // for certificates that already match.
      if (validOnly && !IsValidNow(certificate)) continue;
      // Two copies of one certificate in the store give two results; Add would merge them into
      // one.
      CheckHr(result->AddAlways(ATL2::CopyCertificateContext(certificate).get()));
    }
    *found = std::move(result);
  });
}

}  // namespace Dedidav::PKI::CAdES
