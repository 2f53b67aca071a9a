// What a page imports into a store of its own: a serialized store or a PKCS #7 bundle. Whatever
// was taken is listed, and must survive both ways of export.
#include "certificates/certificate.h"
#include "certificates/certificates.h"
#include "certificates/crl.h"
#include "certificates/store.h"
#include "fuzz/fuzz_input.h"

using namespace Dedidav;
using namespace Dedidav::PKI::CAdES;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CPPCadesStoreObject store;
  if (store.Open(StoreLocation::kMemory, {}, 0) != S_OK || store.Import({data, size}) != S_OK) {
    return 0;
  }
  std::shared_ptr<CPPCadesNVCertificatesObject> certificates;
  int count = 0;
  if (store.get_Certificates(&certificates) == S_OK && certificates->get_Count(&count) == S_OK) {
    for (int index = 1; index <= count; ++index) {
      std::shared_ptr<CPPCadesNVCertificateObject> certificate;
      WString name;
      if (certificates->get_Item(index, &certificate) == S_OK) certificate->get_SubjectName(&name);
    }
  }
  std::shared_ptr<CPPCadesNVCRLsObject> crls;
  if (store.get_CRLs(&crls) == S_OK) crls->get_Count(&count);

  for (const StoreExportType type : {StoreExportType::kSerialized, StoreExportType::kPkcs7}) {
    WString text;
    CPPCadesStoreObject again;
    if (store.Export(type, EncodingType::kBase64, &text) != S_OK ||
        again.Open(StoreLocation::kMemory, {}, 0) != S_OK ||
        again.Import(AsBytes(ToNarrow(text))) != S_OK) {
      __builtin_trap();  // what was taken must be given back in a form that is taken again
    }
  }
  return 0;
}
