// A PFX that a page imports with a password of its choice: a password piece, then the PFX.
#include "certificates/certificates.h"
#include "certificates/store.h"
#include "fuzz/fuzz_input.h"
#include "support/encoding.h"

using namespace Dedidav;
using namespace Dedidav::PKI::CAdES;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteView input{data, size};
  const DWORD flags = Fuzz::TakeByte(input) & (CRYPT_EXPORTABLE | CRYPT_USER_PROTECTED);
  const std::vector<ByteView> pieces = Fuzz::Pieces(input, 2);
  CPPCadesStoreObject store;
  if (store.ImportPFX(ToWide(EncodeBase64(pieces[1])), Fuzz::NarrowText(pieces[0]), flags) !=
      S_OK) {
    return 0;
  }
  std::shared_ptr<CPPCadesNVCertificatesObject> certificates;
  int count = 0;
  if (store.get_Certificates(&certificates) == S_OK) certificates->get_Count(&count);
  return 0;
}
