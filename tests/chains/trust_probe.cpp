// Lets a scenario make the calls of the companion libraries that a page cannot make by itself.
// Data is given and printed as hexadecimal text, and the last line is the HRESULT.
//
//   evidence CERTIFICATE                  what the verdict on the certificate rests on
//   judge CERTIFICATE SECONDS EVIDENCE... offline, as of so many seconds from now
//   stamp ADDRESSES DATA                  a new stamp
//   verify STAMP DATA

#include <cstdio>
#include <string>
#include <vector>

#include "base/file_time.h"
#include "nvstamp/nvstamp.h"
#include "signing/digest.h"
#include "signing/evidence.h"

namespace {

using namespace Dedidav;
using namespace PKI::TSP::Client;

constexpr char kSha256Oid[] = "2.16.840.1.101.3.4.2.1";

Bytes Data(const std::string& hex) { return FromHex(hex).value(); }

void Print(ByteView data) { std::puts(ToHex(data).c_str()); }

CertHandle Certificate(const std::string& hex) {
  const Bytes der = Data(hex);
  return CertHandle(Check(CertCreateCertificateContext(kAsnEncoding, der.data(), Size(der))));
}

void PrintEvidence(const std::string& certificate) {
  const ChainHandle chain = BuildCheckedChain(Certificate(certificate).get(), {});
  CheckHr(ChainVerdict(chain.get()));
  const CERT_REVOCATION_INFO& revocation = *ElementsOf(chain.get()).front()->pRevocationInfo;
  const HCERTSTORE store = revocation.pCrlInfo->pBaseCrlContext->hCertStore;
  for (PCCRL_CONTEXT crl = nullptr; (crl = CertEnumCRLsInStore(store, crl));) {
    Print({crl->pbCrlEncoded, crl->cbCrlEncoded});
  }
}

void Judge(const std::string& certificate, int seconds, std::span<const std::string> evidence) {
  const StoreHandle store = Signing::NewMemoryStore();
  for (const std::string& item : evidence) Signing::AddCrls(store.get(), {Data(item)});
  const FILETIME time = ToFileTime(CurrentTime() + std::chrono::seconds(seconds));
  const TrustQuery query{.store = store.get(), .time = time, .offline = true};
  CheckHr(ChainVerdict(BuildCheckedChain(Certificate(certificate).get(), query).get()));
}

void Run(const std::string& command, const std::vector<std::string>& words) {
  if (command == "evidence") {
    PrintEvidence(words.at(0));
  } else if (command == "judge") {
    Judge(words.at(0), std::stoi(words.at(1)), std::span(words).subspan(2));
  } else if (command == "stamp") {
    const Bytes digest = Signing::Digest(kSha256Oid, Data(words.at(1)));
    Print(RequestStamp(ToWide(words.at(0)), kSha256Oid, digest));
  } else {
    CheckHr(VerifyStamp(Data(words.at(0)), Data(words.at(1)), {}).status);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("%08X\n", Guard([&] { Run(argv[1], {argv + 2, argv + argc}); }));
}
