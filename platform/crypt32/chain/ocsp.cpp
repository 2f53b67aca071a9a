#include "crypt32/chain/ocsp.h"

#include "base/call_budget.h"

namespace Dedidav::Platform {
namespace {

using BasicResponse = Ossl::Owned<OCSP_BASICRESP, OCSP_BASICRESP_free>;
using CertId = Ossl::Owned<OCSP_CERTID, OCSP_CERTID_free>;
using Response = Ossl::Owned<OCSP_RESPONSE, OCSP_RESPONSE_free>;

constexpr HRESULT kBadReply = HRESULT_FROM_WIN32(ERROR_BAD_NET_RESP);

// CertID ::= SEQUENCE { hashAlgorithm, issuerNameHash, issuerKeyHash, serialNumber }
bool IsAbout(const OCSP_SINGLERESP* answer, X509* certificate, X509* issuer) {
  const OCSP_CERTID* const id = OCSP_SINGLERESP_get0_id(answer);
  ASN1_OBJECT* algorithm = nullptr;
  OCSP_id_get0_info(nullptr, &algorithm, nullptr, nullptr, const_cast<OCSP_CERTID*>(id));
  const EVP_MD* const digest = EVP_get_digestbyobj(algorithm);
  if (digest == nullptr) return false;
  const CertId expected(OCSP_cert_to_id(digest, certificate, issuer));
  return expected && OCSP_id_cmp(expected.get(), id) == 0;
}

Finding::Status StatusIn(OCSP_SINGLERESP* answer, X509* certificate, const ChainTime& time) {
  ASN1_GENERALIZEDTIME* revocation = nullptr;
  ASN1_GENERALIZEDTIME* thisUpdate = nullptr;
  ASN1_GENERALIZEDTIME* nextUpdate = nullptr;
  const int status =
      OCSP_single_get0_status(answer, nullptr, &revocation, &thisUpdate, &nextUpdate);
  if (!time.IsFresh(certificate, thisUpdate, nextUpdate) ||
      OCSP_SINGLERESP_get_ext_by_critical(answer, 1, -1) >= 0) {
    return Finding::kUnknown;
  }
  if (status == V_OCSP_CERTSTATUS_REVOKED) {
    return time.HadHappened(revocation) ? Finding::kRevoked : Finding::kGood;
  }
  return status == V_OCSP_CERTSTATUS_GOOD ? Finding::kGood : Finding::kUnknown;
}

// The nonce is the only extension that we understand.
bool HasUnknownCriticalExtension(OCSP_BASICRESP* response) {
  for (int at = -1; (at = OCSP_BASICRESP_get_ext_by_critical(response, 1, at)) >= 0;) {
    const ASN1_OBJECT* const id = X509_EXTENSION_get_object(OCSP_BASICRESP_get_ext(response, at));
    if (OBJ_obj2nid(id) != NID_id_pkix_OCSP_Nonce) return true;
  }
  return false;
}

// RFC 6960, 4.2.2.2: the issuer itself, or one whom it has certified for OCSP signing; else null.
X509* AuthorisedSigner(OCSP_BASICRESP* response, X509* issuer, const ChainTime& time) {
  const TimePoint produced = TimeOf(OCSP_resp_get0_produced_at(response));
  const X509_ALGOR* const algorithm = OCSP_resp_get0_tbs_sigalg(response);
  if (time.IsInFuture(produced) || IsForgeable(OBJ_obj2nid(algorithm->algorithm))) return nullptr;

  const VerifyStore store(Ossl::Check(X509_STORE_new(), E_OUTOFMEMORY));
  Ossl::Check(X509_STORE_add_cert(store.get(), issuer));
  X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_NO_CHECK_TIME);
  const CertificateStack known = StackOf({&issuer, 1});
  X509* signer = nullptr;
  ChargeWork(Work::kPublicKeyOperation);
  if (OCSP_basic_verify(response, known.get(), store.get(), OCSP_NOEXPLICIT) > 0) {
    OCSP_resp_get0_signer(response, &signer, known.get());
  }
  // The time of production is the responder's own word, with which an expired one must not get by.
  const TimePoint when = std::max(produced, time.moment());
  if (signer == nullptr || !IsWithinValidity(signer, when) || !IsWithinValidity(issuer, when)) {
    return nullptr;
  }
  return signer;
}

}  // namespace

OcspRequest::OcspRequest(X509* certificate, X509* issuer)
    : request_(Ossl::Check(OCSP_REQUEST_new(), E_OUTOFMEMORY)) {
  CertId id(Ossl::Check(OCSP_cert_to_id(EVP_sha1(), certificate, issuer)));
  Ossl::Check(OCSP_request_add0_id(request_.get(), id.get()));
  static_cast<void>(id.release());  // the request has it now
  Ossl::Check(OCSP_request_add1_nonce(request_.get(), nullptr, 0));
}

Bytes OcspRequest::Encode() const { return Ossl::Serialize(i2d_OCSP_REQUEST, request_.get()); }

Bytes OcspRequest::EncodedId() const {
  OCSP_ONEREQ* const only = OCSP_request_onereq_get0(request_.get(), 0);
  return Ossl::Serialize(i2d_OCSP_CERTID, OCSP_onereq_get0_id(only));
}

// A response without a nonce will do: responders may make theirs in advance (RFC 5019, 4), and its
// dates limit a replay.
Bytes OcspRequest::TakeResponse(ByteView reply) const {
  constexpr int kNoncesDiffer = 0;
  const auto response = Ossl::Parse<Response>(d2i_OCSP_RESPONSE, reply, kBadReply);
  Require(OCSP_response_status(response.get()) == OCSP_RESPONSE_STATUS_SUCCESSFUL, kBadReply);
  const BasicResponse basic(Ossl::Check(OCSP_response_get1_basic(response.get()), kBadReply));
  Require(OCSP_check_nonce(request_.get(), basic.get()) != kNoncesDiffer, kBadReply);
  return Ossl::Serialize(i2d_OCSP_BASICRESP, basic.get());
}

std::optional<TimePoint> OcspNextUpdate(ByteView basicResponse) {
  const auto response = Ossl::Parse<BasicResponse>(d2i_OCSP_BASICRESP, basicResponse);
  std::optional<TimePoint> earliest;
  for (int i = 0; i < OCSP_resp_count(response.get()); ++i) {
    ASN1_GENERALIZEDTIME* nextUpdate = nullptr;
    OCSP_single_get0_status(OCSP_resp_get0(response.get(), i), nullptr, nullptr, nullptr,
                            &nextUpdate);
    if (nextUpdate != nullptr)
      earliest = std::min(earliest.value_or(TimeOf(nextUpdate)), TimeOf(nextUpdate));
  }
  return earliest;
}

OcspVerdict CheckAgainstOcsp(X509* certificate, X509* issuer, ByteView basicResponse,
                             const ChainTime& time) {
  const auto response = Ossl::Parse<BasicResponse>(d2i_OCSP_BASICRESP, basicResponse);
  OcspVerdict verdict;
  for (int i = 0; i < OCSP_resp_count(response.get()); ++i) {
    ChargeWork(Work::kCandidate);  // its CertID is computed and compared
    OCSP_SINGLERESP* const answer = OCSP_resp_get0(response.get(), i);
    if (IsAbout(answer, certificate, issuer)) {
      verdict.status = std::max(verdict.status, StatusIn(answer, certificate, time));
    }
  }
  if (verdict.status == Finding::kUnknown || HasUnknownCriticalExtension(response.get())) return {};

  X509* const signer = AuthorisedSigner(response.get(), issuer, time);
  if (signer == nullptr) return {};
  if (X509_cmp(signer, issuer) != 0 &&
      X509_get_ext_by_NID(signer, NID_id_pkix_OCSP_noCheck, -1) < 0) {
    Ossl::Check(X509_up_ref(signer));
    verdict.revocableResponder.reset(signer);
  }
  return verdict;
}

}  // namespace Dedidav::Platform
