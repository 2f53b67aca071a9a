// The text in which a peer sends a session key to the holder of a certificate, with the IV, the
// diversification data and the cipher text that come with it: four pieces, of which the first is
// the key's three fields. The profile holds the certificate with its key, as seeds.py leaves it.
#include "encryption/symmetric_algorithm.h"
#include "fuzz/fuzz_input.h"
#include "support/cert_store.h"

using namespace Dedidav;
using namespace Dedidav::PKI::CAdES;

namespace {

constexpr SymmetricCipher kCiphers[] = {SymmetricCipher::kGost28147,
                                        SymmetricCipher::kGost2015With64BitBlock,
                                        SymmetricCipher::kGost2015With128BitBlock};

// The first certificate in the user's "My" store.
const CPPCadesSymmetricAlgorithmObject::Certificate& Own() {
  static const auto own = [] {
    const ATL2::CCertStore store =
        ATL2::CCertStore::OpenSystemStore(WIDE("My"), CERT_SYSTEM_STORE_CURRENT_USER);
    ATL2::CCertContext certificate;
    store.NextCertificate(certificate);
    return std::make_shared<CPPCadesNVCertificateObject>(std::move(certificate));
  }();
  return own;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteView input{data, size};
  const BYTE choice = Fuzz::TakeByte(input);
  const std::vector<ByteView> pieces = Fuzz::Pieces(input, 4);

  CPPCadesSymmetricAlgorithmObject key;
  if (key.ImportKey(Fuzz::NarrowText(pieces[0]), Own(), std::nullopt) != S_OK) {
    // So that what follows the key is parsed also where the key is not.
    key.GenerateKey(kCiphers[choice % std::size(kCiphers)]);
  }
  key.put_IV(Fuzz::NarrowText(pieces[1]));
  key.put_DiversData(Fuzz::NarrowText(pieces[2]));
  std::shared_ptr<CPPCadesSymmetricAlgorithmObject> diversified;
  if ((choice & 0x80) != 0 && key.DiversifyKey(&diversified) == S_OK) {
    diversified->put_IV(Fuzz::NarrowText(pieces[1]));
  }
  std::string plain;
  (diversified ? *diversified : key)
      .Decrypt(Fuzz::NarrowText(pieces[3]), (choice & 0x40) != 0, &plain);
  return 0;
}
