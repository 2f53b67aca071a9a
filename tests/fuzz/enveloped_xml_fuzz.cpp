// An encrypted XML document that a page hands over to be decrypted. The profile holds the key of
// one recipient, as seeds.py leaves it.
#include "fuzz/fuzz_input.h"
#include "xml/enveloped_xml.h"

using namespace Dedidav;
using namespace Dedidav::PKI::CAdES;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CPPCadesEnvelopedXMLObject document;
  document.Decrypt(Fuzz::NarrowText({data, size}));
  std::string content;
  document.get_Content(&content);
  std::shared_ptr<Recipients> recipients;
  int count = 0;
  if (document.get_Recipients(&recipients) == S_OK) recipients->get_Count(&count);
  return 0;
}
