// An enveloped message that a page hands over to be opened: whole, or streamed in pieces of Base64
// text whose length the first byte chooses.
#include "encryption/enveloped_data.h"
#include "fuzz/fuzz_input.h"
#include "support/encoding.h"

using namespace Dedidav;
using namespace Dedidav::PKI::CAdES;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteView input{data, size};
  const BYTE choice = Fuzz::TakeByte(input);
  const std::string text = EncodeBase64(input);

  CPPCadesNVEnvelopedDataObject message;
  if (choice & 0x80) {
    message.Decrypt(AsBytes(text));
    std::string content;
    message.get_Content(&content);
    return 0;
  }
  // Pieces of 4 to 512 characters, so that a stream's header and its content are cut anywhere.
  const std::size_t piece = 4 * (1 + std::size_t(choice & 0x7F));
  std::string out;
  for (std::size_t start = 0;; start += piece) {
    const bool final = start + piece >= text.size();
    if (message.StreamDecrypt(std::string_view(text).substr(start, piece), final, &out) != S_OK ||
        final) {
      break;
    }
  }
  return 0;
}
