// A time-stamp token, as an authority hands it out and as messages carry it: the data it should
// cover, then the token.
#include "fuzz/fuzz_input.h"
#include "nvstamp/nvstamp.h"

using namespace Dedidav;
using namespace Dedidav::PKI::TSP::Client;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<ByteView> pieces = Fuzz::Pieces({data, size}, 2);
  const ByteView token = pieces[1];
  Guard([&] {
    CStamp stamp;
    stamp.Import(token.data(), Size(token));
  });
  Guard([&] { ReadStamp(token); });
  TrustQuery trust;
  trust.offline = true;
  Guard([&] { VerifyStamp(token, pieces[0], trust); });
  return 0;
}
