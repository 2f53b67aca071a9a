// An OCSP responder's reply about a certificate: the certificate, its issuer, then the reply, taken
// and judged as the chain engine does with what came back for its request.
#include "base/error.h"
#include "crypt32/chain/ocsp.h"
#include "fuzz/fuzz_input.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

Ossl::Certificate ParseCertificate(ByteView der) {
  const unsigned char* next = der.data();
  return Ossl::Certificate(d2i_X509(nullptr, &next, static_cast<long>(der.size())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<ByteView> pieces = Fuzz::Pieces({data, size}, 3);
  const Ossl::Certificate certificate = ParseCertificate(pieces[0]);
  const Ossl::Certificate issuer = ParseCertificate(pieces[1]);
  if (!certificate || !issuer) return 0;
  Guard([&] {
    const Bytes basic = OcspRequest(certificate.get(), issuer.get()).TakeResponse(pieces[2]);
    OcspResponse(basic).Check(certificate.get(), issuer.get(), ChainTime(nullptr));
  });
  return 0;
}
