// Building and validating certificate chains.
#pragma once

#include <wincrypt/certificate.h>

using HCERTCHAINENGINE = void*;

// CERT_TRUST_STATUS::dwErrorStatus. A chain's is that of all its elements together.
constexpr DWORD CERT_TRUST_NO_ERROR = 0;
constexpr DWORD CERT_TRUST_IS_NOT_TIME_VALID = 0x00000001;
constexpr DWORD CERT_TRUST_IS_REVOKED = 0x00000004;
constexpr DWORD CERT_TRUST_IS_NOT_SIGNATURE_VALID = 0x00000008;
constexpr DWORD CERT_TRUST_IS_NOT_VALID_FOR_USAGE = 0x00000010;
constexpr DWORD CERT_TRUST_IS_UNTRUSTED_ROOT = 0x00000020;
constexpr DWORD CERT_TRUST_REVOCATION_STATUS_UNKNOWN = 0x00000040;
constexpr DWORD CERT_TRUST_INVALID_EXTENSION = 0x00000100;
constexpr DWORD CERT_TRUST_INVALID_POLICY_CONSTRAINTS = 0x00000200;
constexpr DWORD CERT_TRUST_INVALID_BASIC_CONSTRAINTS = 0x00000400;
constexpr DWORD CERT_TRUST_INVALID_NAME_CONSTRAINTS = 0x00000800;
constexpr DWORD CERT_TRUST_HAS_NOT_SUPPORTED_NAME_CONSTRAINT = 0x00001000;
constexpr DWORD CERT_TRUST_HAS_NOT_PERMITTED_NAME_CONSTRAINT = 0x00004000;
constexpr DWORD CERT_TRUST_HAS_EXCLUDED_NAME_CONSTRAINT = 0x00008000;
constexpr DWORD CERT_TRUST_IS_PARTIAL_CHAIN = 0x00010000;
constexpr DWORD CERT_TRUST_IS_OFFLINE_REVOCATION = 0x01000000;
constexpr DWORD CERT_TRUST_NO_ISSUANCE_CHAIN_POLICY = 0x02000000;
constexpr DWORD CERT_TRUST_HAS_NOT_SUPPORTED_CRITICAL_EXT = 0x08000000;

// CERT_TRUST_STATUS::dwInfoStatus
constexpr DWORD CERT_TRUST_IS_SELF_SIGNED = 0x00000008;

struct CERT_TRUST_STATUS {
  DWORD dwErrorStatus;
  DWORD dwInfoStatus;
};

// What decided whether an element is revoked. An OCSP response travels as a CRL that wraps it
// (base/trust.h). The store of `pBaseCrlContext` holds all that the decision rests on: these two,
// the CRLs for further reasons, and the certificates and evidence of a separate signer.
struct CERT_REVOCATION_CRL_INFO {
  DWORD cbSize;
  PCCRL_CONTEXT pBaseCrlContext;
  PCCRL_CONTEXT pDeltaCrlContext;
};

struct CERT_REVOCATION_INFO {
  DWORD cbSize;
  CERT_REVOCATION_CRL_INFO* pCrlInfo;
};

struct CERT_CHAIN_ELEMENT {
  DWORD cbSize;
  PCCERT_CONTEXT pCertContext;
  CERT_TRUST_STATUS TrustStatus;
  CERT_REVOCATION_INFO* pRevocationInfo;  // null when revocation was not checked or is unknown
};
using PCERT_CHAIN_ELEMENT = CERT_CHAIN_ELEMENT*;

// The end certificate first, the root last.
struct CERT_SIMPLE_CHAIN {
  DWORD cbSize;
  CERT_TRUST_STATUS TrustStatus;
  DWORD cElement;
  CERT_CHAIN_ELEMENT** rgpElement;
};
using PCERT_SIMPLE_CHAIN = CERT_SIMPLE_CHAIN*;

struct CERT_CHAIN_CONTEXT {
  DWORD cbSize;
  CERT_TRUST_STATUS TrustStatus;
  DWORD cChain;
  CERT_SIMPLE_CHAIN** rgpChain;
};
using PCCERT_CHAIN_CONTEXT = const CERT_CHAIN_CONTEXT*;

constexpr DWORD USAGE_MATCH_TYPE_AND = 0;

struct CERT_USAGE_MATCH {
  DWORD dwType;
  CERT_ENHKEY_USAGE Usage;
};

struct CERT_CHAIN_PARA {
  DWORD cbSize;
  CERT_USAGE_MATCH RequestedUsage;
  CERT_USAGE_MATCH RequestedIssuancePolicy;  // not supported
  DWORD dwUrlRetrievalTimeout;               // milliseconds for each address; 0 is the default
  BOOL fCheckRevocationFreshnessTime;        // not supported
  DWORD dwRevocationFreshnessTime;
  FILETIME* pftCacheResync;     // not supported
  const void* pStrongSignPara;  // not supported
  DWORD dwStrongSignFlags;
};

constexpr DWORD CERT_CHAIN_DISABLE_AUTH_ROOT_AUTO_UPDATE = 0x00000100;
constexpr DWORD CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT = 0x40000000;
constexpr DWORD CERT_CHAIN_REVOCATION_CHECK_CACHE_ONLY = 0x80000000;

extern "C" {
// Issuers and revocation evidence come from the certificate's own store, `additionalStore`, CA and
// ROOT; only a self-signed certificate in ROOT gives trust. Where that evidence decides nothing,
// and unless CERT_CHAIN_REVOCATION_CHECK_CACHE_ONLY forbids it, the OCSP responders and then the
// distribution points that a trusted certificate names are asked. Under the same terms, a base CRL
// that decides, from wherever it came, has the delta CRL that it or the certificate names fetched,
// unless one for it is at hand.
//
// With a `time`, the chain is judged as of then: evidence counts if it was current at that time or
// was issued later in the certificate's life, and a later revocation does no harm.
//
// A chain that fails validation is a successful call, with the reasons in its status.
BOOL CertGetCertificateChain(HCERTCHAINENGINE engine, PCCERT_CONTEXT certificate, FILETIME* time,
                             HCERTSTORE additionalStore, CERT_CHAIN_PARA* parameters, DWORD flags,
                             void* reserved, PCCERT_CHAIN_CONTEXT* chain);
void CertFreeCertificateChain(PCCERT_CHAIN_CONTEXT chain);
}
