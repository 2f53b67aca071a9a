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

// The http and https URIs of the authority information access (id-ad-ocsp), of the CRL
// distribution points, and of the Freshest CRL extension (the base CRL's, else the certificate's);
// a URI of any other scheme is left out.
std::vector<std::string> OcspAddresses(X509* certificate);
std::vector<std::string> CrlAddresses(X509* certificate);
std::vector<std::string> DeltaCrlAddresses(X509* certificate, X509_CRL* base);

// Retrieval of OCSP responses, CRLs and caIssuers certificates for one chain: an address that has
// failed is not waited for again. Recent fetches are reused by the whole process: a CRL for a
// minute or until its nextUpdate if sooner, a caIssuers reply for a minute, a BasicOCSPResponse
// until its earliest nextUpdate (a day at most). Memory bound: the CRLs that one chain downloads
// total at most kMaxCrlSize of DER, so that decoded they take no more than one CRL at the size
// limit, and the recent fetches are evicted, oldest first, to fit beside them within that same
// bound. Once the chain's share is partly spent, a CRL larger than what is left is refused as too
// large; once all of it is spent, no CRL is requested.
class Retrieval {
 public:
  explicit Retrieval(std::chrono::milliseconds timeLimit) : timeLimit_(timeLimit) {}

  // A BasicOCSPResponse wrapped in a CRL context, and a CRL; an empty handle on failure. Neither
  // signature is verified here.
  CrlHandle AskResponder(const std::string& address, X509* certificate, X509* issuer);
  CrlHandle FetchCrl(const std::string& address);

  // caIssuers (RFC 5280, 4.2.2.1): adds to the `sources` the issuers fetched from the authority
  // information access of the certificate, and then of each fetched issuer, until an issuer is at
  // hand, the last one is self-signed, or a few have been fetched. Only http is followed.
  void FetchMissingIssuers(PCCERT_CONTEXT certificate, ChainSources& sources);

  // Whether an OCSP responder or a CRL distribution point that the certificate names gave no
  // usable reply during this chain; an unknown status is then an offline one.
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
