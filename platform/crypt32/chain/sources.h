#pragma once

#include <map>
#include <optional>
#include <vector>

#include "base/crypt_handles.h"
#include "crypt32/chain/pkix.h"

namespace Dedidav::Platform {

// The certificates and the revocation evidence that one chain may be built from. The contexts that
// it hands out live as long as it does.
class ChainSources {
 public:
  ChainSources(PCCERT_CONTEXT certificate, HCERTSTORE additionalStore);

  // The distinct certificates with this subject, those of ROOT first; where some write the name
  // byte for byte as `subject` does, only those. They are not parsed here, so that a crowd of them
  // costs only what a caller takes of it: see Parsed.
  std::vector<PCCERT_CONTEXT> Named(const X509_NAME* subject) const;

  // OpenSSL's view of the certificate, or null where it cannot read it.
  static X509* Parsed(PCCERT_CONTEXT certificate);

  // Whether the certificate's authority key identifier names another key than the candidate's
  // subject key identifier, so that X509_check_issued would refuse the candidate. Read from the
  // fields that the context decoded, it spares parsing each of a crowd with the issuer's name.
  static bool KeyIdentifiersDiffer(PCCERT_CONTEXT candidate, X509* certificate);

  bool IsInRoot(PCCERT_CONTEXT certificate) const;

  // A certificate from outside the stores, which can never be a trusted root.
  void AddFetched(CertHandle certificate) { certificates_.push_back(std::move(certificate)); }

  // CRLs and wrapped BasicOCSPResponses. One larger than a fetched CRL may be is left out, as a
  // fetched one would be refused: decoded, it would take some fourteen times its size.
  std::vector<PCCRL_CONTEXT> Evidence();
  void AddEvidence(CrlHandle evidence);

  // Whether the CRL's signature verifies with the `signer`'s key. Each CRL and key are checked once
  // for the chain, whichever candidate path or certificate asks.
  bool IsSignedBy(X509_CRL* crl, X509* signer);

 private:
  void AddStore(StoreHandle store);
  void AddSystemStores(LPCWSTR name);
  std::vector<CrlHandle>& LoadEvidence();

  std::vector<StoreHandle> stores_;
  std::vector<CertHandle> certificates_;
  std::size_t rootCount_;         // so many of the first certificates are those of ROOT
  std::size_t systemStores_ = 0;  // so many of the first stores are ROOT's and CA's
  std::optional<std::vector<CrlHandle>> evidence_;
  std::map<std::pair<X509_CRL*, Bytes>, bool> crlSignatures_;  // by the CRL and the key's encoding
  // The places of the certificates by their subject, made for those added since the last look-up,
  // so that each subject is read once for the chain, not at each step of the search.
  struct BytewiseIndex {
    std::multimap<std::string_view, std::size_t> places;  // by the subject's encoding
    std::size_t indexed = 0;
  };
  // OpenSSL compares names in a canonical form that it makes as it parses a name (RFC 5280, 7.1:
  // whatever their string types, letter case and spacing), and hashes that form. Made at the first
  // name that no certificate writes byte for byte.
  struct CanonicalIndex {
    std::multimap<unsigned long, std::size_t>
        places;  // by the hash of the subject's canonical form
    std::map<std::size_t, Ossl::Owned<X509_NAME, X509_NAME_free>> subjects;
    std::size_t indexed = 0;
  };

  std::vector<std::size_t> BytewiseMatches(ByteView subject) const;
  std::vector<std::size_t> CanonicalMatches(const X509_NAME* subject) const;
  std::vector<PCCERT_CONTEXT> Distinct(const std::vector<std::size_t>& places) const;

  mutable BytewiseIndex bytewise_;
  mutable CanonicalIndex canonical_;
};

}  // namespace Dedidav::Platform
