// A revocation list that a page imports, read as a page reads it and added to a store of its own.
#include "certificates/crl.h"
#include "certificates/store.h"
#include "fuzz/fuzz_input.h"

using namespace Dedidav;
using namespace Dedidav::PKI::CAdES;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto crl = std::make_shared<CPPCadesNVCRLObject>();
  if (crl->Import({data, size}) != S_OK) return 0;
  WString text;
  std::string hex;
  CDateTime time;
  crl->get_IssuerName(&text);
  crl->get_ThisUpdate(&time);
  crl->get_NextUpdate(&time);
  crl->get_Thumbprint(&hex);
  crl->get_AuthKeyID(&hex);
  crl->get_CRLNextPublish(&time);
  crl->Export(EncodingType::kBinary, &text);

  CPPCadesStoreObject store;
  if (store.Open(StoreLocation::kMemory, {}, 0) == S_OK && store.AddCRL(crl) == S_OK) {
    store.Export(StoreExportType::kSerialized, EncodingType::kBase64, &text);
  }
  return 0;
}
