// What those who verify signatures need of a certificate chain.
#pragma once

#include <optional>
#include <span>

#include "base/bytes.h"
#include "base/crypt_handles.h"

namespace Dedidav {

// The largest CRL that is taken, fetched or given. OpenSSL holds each entry as objects of its own,
// some fourteen times the entry's encoding, and a larger CRL would cost a 32-bit browser much of
// what it has. A larger one is refused with ERROR_FILE_TOO_LARGE.
constexpr std::size_t kMaxCrlSize = 16 << 20;

struct TrustQuery {
  HCERTSTORE store = nullptr;    // further certificates, CRLs and wrapped OCSP responses
  std::optional<FILETIME> time;  // judge as of then, not now
  bool offline = false;          // ask no server
  LPCSTR usage = nullptr;        // an extended key usage that the chain must allow
};

// The chain, checked for everything including revocation.
ChainHandle BuildCheckedChain(PCCERT_CONTEXT certificate, const TrustQuery& query);

// S_OK, or the code of the gravest error that the chain's TrustStatus.dwErrorStatus holds.
HRESULT ChainVerdict(PCCERT_CHAIN_CONTEXT chain);

inline std::span<CERT_CHAIN_ELEMENT* const> ElementsOf(PCCERT_CHAIN_CONTEXT chain) {
  return {chain->rgpChain[0]->rgpElement, chain->rgpChain[0]->cElement};
}

// Stores and chains hold a BasicOCSPResponse as an unsigned CRL that has it in an extension. Add
// such a CRL to a store with CERT_STORE_ADD_ALWAYS, since all of them have the same, empty issuer.
CrlHandle WrapOcspResponse(ByteView basicResponse);

// Nothing for a true CRL.
std::optional<ByteView> WrappedOcspResponse(PCCRL_CONTEXT crl);

}  // namespace Dedidav
