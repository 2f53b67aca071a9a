// A signed XML document that a page or a server sends for verification: an XPath piece, which may
// be empty, then the document.
#include "fuzz/fuzz_input.h"
#include "xml/signed_xml.h"

using namespace Dedidav;
using namespace Dedidav::PKI::CAdES;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<ByteView> pieces = Fuzz::Pieces({data, size}, 2);
  CPPCadesSignedXMLObject document;
  document.Verify(Fuzz::NarrowText(pieces[1]), Fuzz::NarrowText(pieces[0]));

  std::shared_ptr<Signers> signers;
  int count = 0;
  if (document.get_Signers(&signers) == S_OK && signers->get_Count(&count) == S_OK) {
    for (int index = 1; index <= count; ++index) {
      std::shared_ptr<CPPCadesNVSignerObject> signer;
      std::shared_ptr<CPPCadesSignatureStatusObject> status;
      bool valid = false;
      if (signers->get_Item(index, &signer) == S_OK &&
          signer->get_SignatureStatus(&status) == S_OK) {
        status->get_IsValid(&valid);
      }
    }
  }
  std::string content;
  document.get_Content(&content);
  return 0;
}
