// A certificate that a page imports, read as a page reads it, validated, and exported again.
#include "certificates/certificate.h"
#include "certificates/certificate_status.h"
#include "certificates/extension_views.h"
#include "certificates/public_key.h"
#include "fuzz/fuzz_input.h"

using namespace Dedidav;
using namespace Dedidav::PKI::CAdES;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CPPCadesNVCertificateObject certificate;
  // Most of the work below needs a parsed certificate, so input that is not one ends the run here.
  if (certificate.Import({data, size}) != S_OK) return 0;

  // The outputs are reused from call to call and their values are not examined; the readers only
  // have to survive whatever the certificate holds.
  WString text;
  std::string hex;
  int number = 0;
  CDateTime time;
  bool flag = false;
  BOOL present = FALSE;
  DWORD length = 0;
  certificate.get_SubjectName(&text);
  certificate.get_IssuerName(&text);
  // Results are ignored, so a type that this certificate has no answer for does not stop the loop.
  for (int type = 0; type <= 10; ++type) certificate.GetInfo(type, &text);
  certificate.get_SerialNumber(&hex);
  certificate.get_Thumbprint(&hex);
  certificate.get_Version(&number);
  certificate.get_ValidFromDate(&time);
  certificate.get_ValidToDate(&time);
  certificate.get_PrivateKeyUsagePeriodFrom(&time);
  certificate.get_PrivateKeyUsagePeriodTo(&time);
  certificate.HasPrivateKey(&flag);

  // Each view is used only after S_OK, since its pointer starts out null and a malformed extension
  // may leave it so.
  std::shared_ptr<CPPCadesNVExtendedKeyUsageObject> usages;
  if (certificate.ExtendedKeyUsage(&usages) == S_OK) usages->get_IsPresent(&present);
  std::shared_ptr<CPPCadesNVKeyUsageObject> keyUsage;
  if (certificate.KeyUsage(&keyUsage) == S_OK) keyUsage->get_IsPresent(&present);
  std::shared_ptr<CPPCadesNVBasicConstraintsObject> constraints;
  if (certificate.BasicConstraints(&constraints) == S_OK) {
    constraints->get_PathLenConstraint(&length);
  }
  std::shared_ptr<CPPCadesNVPublicKeyObject> key;
  if (certificate.PublicKey(&key) == S_OK) key->get_Length(&length);
  std::shared_ptr<CPPCadesNVCertificateObject::ExtensionList> extensions;
  certificate.Extensions(&extensions);
  std::shared_ptr<CPPCadesNVCertificateStatusObject> status;
  // Validation runs on the imported certificate alone, and either verdict is acceptable.
  if (certificate.IsValid(&status) == S_OK) status->get_Result(&flag);

  // A fresh object, so that nothing read earlier can hide a loss in the exported text.
  CPPCadesNVCertificateObject again;
  if (certificate.Export(EncodingType::kBase64, &text) != S_OK ||
      again.Import(AsBytes(ToNarrow(text))) != S_OK) {
    // Reached when the export fails or its Base64 text is not accepted again; the trap turns that
    // into a crash the fuzzer records.
    __builtin_trap();  // what was read must be written and read again
  }
  return 0;
}
