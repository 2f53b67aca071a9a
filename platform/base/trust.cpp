/*
 * Builds certificate chains, reduces their error bits to one code, and carries OCSP responses
 * inside CRLs. A chain with errors is still returned by BuildCheckedChain, so callers must ask
 * ChainVerdict about it.
 */
#include "base/trust.h"

#include "base/der.h"

namespace Dedidav {
namespace {

constexpr char kOidBasicOcspResponse[] = "1.3.6.1.5.5.7.48.1.1";
constexpr char kOidNoSignature[] = "1.3.6.1.5.5.7.6.2";
// The version field counts from zero, so version 2 is written as 1.
constexpr int kCrlVersion2 = 1;

// The gravest first.
constexpr struct {
  DWORD errors;
  HRESULT code;
} kVerdicts[] = {
    {CERT_TRUST_IS_NOT_SIGNATURE_VALID, TRUST_E_CERT_SIGNATURE},
    {CERT_TRUST_IS_UNTRUSTED_ROOT, CERT_E_UNTRUSTEDROOT},
    {CERT_TRUST_IS_PARTIAL_CHAIN, CERT_E_CHAINING},
    {CERT_TRUST_IS_REVOKED, CERT_E_REVOKED},
    {CERT_TRUST_IS_NOT_TIME_VALID, CERT_E_EXPIRED},
    {CERT_TRUST_INVALID_BASIC_CONSTRAINTS, TRUST_E_BASIC_CONSTRAINTS},
    {CERT_TRUST_IS_NOT_VALID_FOR_USAGE, CERT_E_WRONG_USAGE},
    {CERT_TRUST_INVALID_NAME_CONSTRAINTS | CERT_TRUST_HAS_NOT_SUPPORTED_NAME_CONSTRAINT |
         CERT_TRUST_HAS_NOT_PERMITTED_NAME_CONSTRAINT | CERT_TRUST_HAS_EXCLUDED_NAME_CONSTRAINT,
     CERT_E_INVALID_NAME},
    {CERT_TRUST_INVALID_POLICY_CONSTRAINTS | CERT_TRUST_NO_ISSUANCE_CHAIN_POLICY,
     CERT_E_INVALID_POLICY},
    {CERT_TRUST_HAS_NOT_SUPPORTED_CRITICAL_EXT, CERT_E_CRITICAL},
    {CERT_TRUST_REVOCATION_STATUS_UNKNOWN, CERT_E_REVOCATION_FAILURE},
    {~DWORD{0}, CERT_E_CHAINING},
};

}  // namespace

ChainHandle BuildCheckedChain(PCCERT_CONTEXT certificate, const TrustQuery& query) {
  auto usage = const_cast<LPSTR>(query.usage);
  CERT_CHAIN_PARA parameters{};
  parameters.cbSize = sizeof parameters;
  // Without a usage the zeroed parameters ask for none, and the chain is not restricted by it.
  if (usage != nullptr) parameters.RequestedUsage = {USAGE_MATCH_TYPE_AND, {1, &usage}};
  DWORD flags = CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;
  if (query.offline) flags |= CERT_CHAIN_REVOCATION_CHECK_CACHE_ONLY;
  // This is merely storage for the pointer below; without a time in the query, null is passed and
  // the chain is judged as of now.
  FILETIME time = query.time.value_or(FILETIME{});
  ChainHandle chain;
  Check(CertGetCertificateChain(nullptr, certificate, query.time ? &time : nullptr, query.store,
                                &parameters, flags, nullptr, chain.put()));
  return chain;
}

HRESULT ChainVerdict(PCCERT_CHAIN_CONTEXT chain) {
  // The first matching row wins: a chain both revoked and expired gives CERT_E_REVOKED. The last
  // row matches any bit, so an error without a row of its own never ends as S_OK.
  for (const auto& [errors, code] : kVerdicts) {
    if (chain->TrustStatus.dwErrorStatus & errors) return code;
  }
  return S_OK;
}

// CertificateList ::= SEQUENCE { tbsCertList, signatureAlgorithm, signatureValue }
// TBSCertList ::= SEQUENCE { version, signature, issuer, thisUpdate, crlExtensions [0] }
CrlHandle WrapOcspResponse(ByteView basicResponse) {
  using namespace Der;
  const Bytes algorithm = Sequence({Oid(kOidNoSignature)});
  const Bytes extension = Sequence({Oid(kOidBasicOcspResponse), Octets(basicResponse)});
  // The empty sequence is the issuer and the zero FILETIME fills the mandatory thisUpdate; the
  // response itself travels in the extension.
  const Bytes body = Sequence({Integer(kCrlVersion2), algorithm, Sequence({}), Time(FILETIME{}),
                               Encode(Context(0), Sequence({extension}))});
  const Bytes crl = Sequence({body, algorithm, BitString({})});
  // The context keeps its own copy of the encoding, so the local buffer may go.
  return CrlHandle(Check(CertCreateCRLContext(kAsnEncoding, crl.data(), Size(crl))));
}

std::optional<ByteView> WrappedOcspResponse(PCCRL_CONTEXT crl) {
  const CERT_EXTENSION* const extension = CertFindExtension(
      kOidBasicOcspResponse, crl->pCrlInfo->cExtension, crl->pCrlInfo->rgExtension);
  if (extension == nullptr) return std::nullopt;
  // The view points into the CRL context, which must outlive it.
  return AsBytes(extension->Value);
}

}  // namespace Dedidav
