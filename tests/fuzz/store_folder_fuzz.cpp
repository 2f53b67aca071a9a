// An item file of a store in the profile, as a copied or damaged profile may hold it: the store
// opens as a page opens it, and lists what it holds.
#include "certificates/certificate.h"
#include "certificates/certificates.h"
#include "certificates/crl.h"
#include "certificates/store.h"
#include "fuzz/fuzz_input.h"
#include "system/profile.h"

using namespace Dedidav;
using namespace Dedidav::PKI::CAdES;

namespace {

constexpr DWORD kReadOnly = 0;

void ListStore() {
  CPPCadesStoreObject store;
  if (store.Open(StoreLocation::kCurrentUser, WIDE("fuzz"), kReadOnly) != S_OK) return;
  std::shared_ptr<CPPCadesNVCertificatesObject> certificates;
  int count = 0;
  if (store.get_Certificates(&certificates) == S_OK && certificates->get_Count(&count) == S_OK) {
    for (int index = 1; index <= count; ++index) {
      std::shared_ptr<CPPCadesNVCertificateObject> certificate;
      bool archived = false;
      if (certificates->get_Item(index, &certificate) == S_OK) certificate->get_Archived(&archived);
    }
  }
  std::shared_ptr<CPPCadesNVCRLsObject> crls;
  if (store.get_CRLs(&crls) == S_OK) crls->get_Count(&count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Platform::ProfileFolder folder(Platform::Scope::kUser,
                                       "stores/" + Platform::FileNameFor("fuzz"));
  Platform::LockedFolder(folder).Write("00000001.sst", {data, size});
  ListStore();
  for (const std::string& file : folder.List()) Platform::LockedFolder(folder).Remove(file);
  return 0;
}
