// Fetching revocation evidence and missing issuers from the servers that a certificate names.
#pragma once

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "base/crypt_handles.h"
#include "crypt32/chain/pkix.h"
#include "crypt32/chain/sources.h"

namespace Dedidav::Platform {

// Only http and https addresses are listed.
std::vector<std::string> OcspAddresses(X509* certificate);
std::vector<std::string> CrlAddresses(X509* certificate);
std::vector<std::string> DeltaCrlAddresses(X509* certificate, X509_CRL* base);

// Serves one chain: an address that has failed is not waited for again. What the process fetched
// lately is reused: CRLs and issuers for a minute, OCSP answers until their nextUpdate. The CRLs
// that one chain downloads take, decoded, no more memory than one at the size limit, and what is
// kept for reuse gives way beside them: once that is spent, a larger one is refused as too large,
// and none at all is asked for once nothing is left.
class Retrieval {
 public:
  explicit Retrieval(std::chrono::milliseconds timeLimit) : timeLimit_(timeLimit) {}

  // Both give an empty handle on failure. What they fetch is still to be verified.
  CrlHandle AskResponder(const std::string& address, X509* certificate, X509* issuer);
  CrlHandle FetchCrl(const std::string& address);

  // Adds to the `sources` the issuers that the certificate's authority information names, and
  // theirs in turn, while no store holds one. Only http is followed.
  void FetchMissingIssuers(PCCERT_CONTEXT certificate, ChainSources& sources);

  // Whether a server that the certificate names gave no usable reply.
  bool FailedFor(X509* certificate) const;

 private:
  template <class Fetch>
  auto Try(const std::string& address, Fetch fetch) -> decltype(fetch());

  std::vector<CertHandle> FetchIssuers(const std::string& address);

  std::chrono::milliseconds timeLimit_;
  std::set<std::string> failed_;
  std::size_t crlBytesFetched_ = 0;
};

}  // namespace Dedidav::Platform
