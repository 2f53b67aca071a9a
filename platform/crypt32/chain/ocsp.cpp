#include "crypt32/chain/ocsp.h"

#include <set>

#include "base/call_budget.h"
#include "base/der.h"
#include "base/text.h"

namespace Dedidav::Platform {
namespace {

using BasicResponse = Ossl::Owned<OCSP_BASICRESP, OCSP_BASICRESP_free>;
using CertId = Ossl::Owned<OCSP_CERTID, OCSP_CERTID_free>;
using Response = Ossl::Owned<OCSP_RESPONSE, OCSP_RESPONSE_free>;

constexpr HRESULT kBadReply = HRESULT_FROM_WIN32(ERROR_BAD_NET_RESP);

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

// Of the responseExtensions, the nonce is the only one that we understand.
bool HasUnknownCriticalExtension(OCSP_BASICRESP* response) {
  for (int at = -1; (at = OCSP_BASICRESP_get_ext_by_critical(response, 1, at)) >= 0;) {
    const ASN1_OBJECT* const id = X509_EXTENSION_get_object(OCSP_BASICRESP_get_ext(response, at));
    if (OBJ_obj2nid(id) != NID_id_pkix_OCSP_Nonce) return true;
  }
  return false;
}

constexpr Der::Tag kCertificatesTag = Der::Context(0);

ByteView ContentOf(const ASN1_STRING* string) {
  return {ASN1_STRING_get0_data(string), static_cast<std::size_t>(ASN1_STRING_length(string))};
}

// Each part goes in with its length, so that no two CertIDs give one key.
void AddPart(Bytes& key, ByteView part) {
  Append(key, Der::EncodeHeader(Der::kOctetString, part.size()));
  Append(key, part);
}

// CertID ::= SEQUENCE { hashAlgorithm, issuerNameHash, issuerKeyHash, serialNumber }. The
// algorithm's parameters are left out, as OpenSSL leaves them out when it compares two.
Bytes KeyOf(const OCSP_CERTID* id) {
  ASN1_OCTET_STRING* nameHash = nullptr;
  ASN1_OBJECT* algorithm = nullptr;
  ASN1_OCTET_STRING* keyHash = nullptr;
  ASN1_INTEGER* serial = nullptr;
  OCSP_id_get0_info(&nameHash, &algorithm, &keyHash, &serial, const_cast<OCSP_CERTID*>(id));
  Bytes key;
  AddPart(key, Ossl::Serialize(i2d_ASN1_OBJECT, algorithm));
  AddPart(key, ContentOf(nameHash));
  AddPart(key, ContentOf(keyHash));
  AddPart(key, Ossl::Serialize(i2d_ASN1_INTEGER, serial));
  return key;
}

// BasicOCSPResponse ::= SEQUENCE {
//   tbsResponseData ResponseData, signatureAlgorithm, signature BIT STRING,
//   certs [0] EXPLICIT SEQUENCE OF Certificate OPTIONAL }
//
// The signature covers tbsResponseData alone, so the response without its certificates is still
// the signed one. OpenSSL would decode every certificate, and anybody can add thousands.
struct SplitResponse {
  Bytes withoutCertificates;
  std::vector<ByteView> certificates;
};

SplitResponse Split(ByteView basicResponse) {
  Der::Reader fields = Der::Reader(basicResponse).Enter();
  const ByteView data = fields.Read().encoded;
  const ByteView algorithm = fields.Read().encoded;
  const ByteView signature = fields.Read().encoded;
  SplitResponse split{Der::Sequence({data, algorithm, signature}), {}};
  if (fields.NextIs(kCertificatesTag)) {
    for (Der::Reader list = fields.Enter(kCertificatesTag).Enter(); !list.AtEnd();) {
      split.certificates.push_back(list.Read(Der::kSequence).encoded);
    }
  }
  fields.ExpectEnd();
  return split;
}

// TBSCertificate ::= SEQUENCE { version [0] EXPLICIT OPTIONAL, serialNumber, signature, issuer,
//   validity, subject, subjectPublicKeyInfo SEQUENCE { algorithm, subjectPublicKey }, ... }
struct CertificateFields {
  ByteView issuer;
  ByteView subject;
  ByteView publicKey;  // the bits of subjectPublicKey
};

CertificateFields FieldsOf(ByteView certificate) {
  Der::Reader fields = Der::Reader(certificate).Enter().Enter();
  fields.ReadIf(Der::Context(0));
  fields.Read();  // serialNumber
  fields.Read();  // signature
  CertificateFields found;
  found.issuer = fields.Read(Der::kSequence).encoded;
  fields.Read();  // validity
  found.subject = fields.Read(Der::kSequence).encoded;
  Der::Reader key = fields.Enter();
  key.Read();
  const ByteView bits = key.Read(Der::kBitString).content;
  Require(!bits.empty(), CRYPT_E_ASN1_CORRUPT);
  found.publicKey = bits.subspan(1);  // after the count of unused bits
  return found;
}

// RFC 5280, 7.1: names match whatever their string types and letter case. Nearly every authority
// repeats a name byte for byte, which spares parsing it.
bool NameIs(ByteView encoded, const X509_NAME* name) {
  if (Equal(encoded, Ossl::Serialize(i2d_X509_NAME, name))) return true;
  const BYTE* next = encoded.data();
  const Ossl::Owned<X509_NAME, X509_NAME_free> parsed(d2i_X509_NAME(nullptr, &next, Size(encoded)));
  return parsed && X509_NAME_cmp(parsed.get(), name) == 0;
}

// ResponderID ::= CHOICE { byName [1] Name, byKey [2] KeyHash }, where KeyHash is the SHA-1 hash
// of the key's bits.
class ResponderId {
 public:
  explicit ResponderId(OCSP_BASICRESP* response) { OCSP_resp_get0_id(response, &keyHash_, &name_); }

  bool Names(ByteView subject, ByteView publicKey) const {
    if (name_ != nullptr) return NameIs(subject, name_);
    return keyHash_ != nullptr && Equal(Ossl::Digest(EVP_sha1(), publicKey), ContentOf(keyHash_));
  }

  bool Names(X509* certificate) const {
    const ASN1_BIT_STRING* const key = X509_get0_pubkey_bitstr(certificate);
    return key != nullptr &&
           Names(Ossl::Serialize(i2d_X509_NAME, X509_get_subject_name(certificate)),
                 ContentOf(key));
  }

 private:
  const ASN1_OCTET_STRING* keyHash_ = nullptr;
  const X509_NAME* name_ = nullptr;
};

// RFC 6960, 4.2.2.2: a responder other than the issuer has id-kp-OCSPSigning.
bool MaySignResponses(X509* certificate) {
  return (X509_get_extension_flags(certificate) & EXFLAG_XKUSAGE) != 0 &&
         (X509_get_extended_key_usage(certificate) & XKU_OCSP_SIGN) != 0;
}

// RFC 6960, 4.2.2.2: whether the `candidate` signed the response, and is the issuer itself or one
// whom it has certified for OCSP signing.
bool IsAuthorised(OCSP_BASICRESP* response, X509* candidate, X509* issuer, TimePoint when) {
  const VerifyStore store(Ossl::Check(X509_STORE_new(), E_OUTOFMEMORY));
  Ossl::Check(X509_STORE_add_cert(store.get(), issuer));
  X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_NO_CHECK_TIME);
  const CertificateStack known = StackOf({&candidate, 1});
  ChargeWork(Work::kPublicKeyOperation);
  return OCSP_basic_verify(response, known.get(), store.get(), OCSP_NOEXPLICIT | OCSP_NOINTERN) >
             0 &&
         IsWithinValidity(candidate, when) && IsWithinValidity(issuer, when);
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

OcspResponse::OcspResponse(ByteView basicResponse) {
  SplitResponse split = Split(basicResponse);
  response_ = Ossl::Parse<BasicResponse>(d2i_OCSP_BASICRESP, split.withoutCertificates);
  for (int i = 0; i < OCSP_resp_count(response_.get()); ++i) {
    ChargeWork(Work::kCandidate);  // its CertID is indexed
    const OCSP_CERTID* const id = OCSP_SINGLERESP_get0_id(OCSP_resp_get0(response_.get(), i));
    answers_[KeyOf(id)].push_back(i);
    ASN1_OBJECT* algorithm = nullptr;
    OCSP_id_get0_info(nullptr, &algorithm, nullptr, nullptr, const_cast<OCSP_CERTID*>(id));
    const EVP_MD* const digest = EVP_get_digestbyobj(algorithm);
    if (digest != nullptr && std::ranges::find(digests_, digest) == digests_.end()) {
      digests_.push_back(digest);
    }
  }
  const ResponderId responder(response_.get());
  std::set<std::string_view> seen;
  for (const ByteView certificate : split.certificates) {
    Attempt([&] {  // a certificate that cannot be read has signed nothing
      const CertificateFields fields = FieldsOf(certificate);
      if (responder.Names(fields.subject, fields.publicKey) &&
          seen.insert(AsText(certificate)).second) {
        responderCertificates_.push_back(certificate);
      }
    });
  }
}

OcspVerdict OcspResponse::Check(X509* certificate, X509* issuer, const ChainTime& time) {
  OcspVerdict verdict;
  for (const EVP_MD* const digest : digests_) {
    ChargeWork(Work::kCandidate);  // the certificate's CertID under this hash
    const CertId id(OCSP_cert_to_id(digest, certificate, issuer));
    const auto found = id ? answers_.find(KeyOf(id.get())) : answers_.end();
    if (found == answers_.end()) continue;
    for (const int index : found->second) {
      verdict.status = std::max(
          verdict.status, StatusIn(OCSP_resp_get0(response_.get(), index), certificate, time));
    }
  }
  if (verdict.status == Finding::kUnknown) return {};
  if (HasUnknownCriticalExtension(response_.get())) return {};

  X509* const signer = SignerFor(issuer, time);
  if (signer == nullptr) return {};
  if (X509_cmp(signer, issuer) != 0 &&
      X509_get_ext_by_NID(signer, NID_id_pkix_OCSP_noCheck, -1) < 0) {
    Ossl::Check(X509_up_ref(signer));
    verdict.revocableResponder.reset(signer);
  }
  return verdict;
}

// producedAt is the responder's own word, with which an expired one must not get by: the
// candidates are judged at the later of producedAt and the moment, in turn, until one is
// authorised.
X509* OcspResponse::SignerFor(X509* issuer, const ChainTime& time) {
  const auto known = std::ranges::find_if(
      signers_, [&](const Signer& signer) { return X509_cmp(signer.issuer.get(), issuer) == 0; });
  if (known != signers_.end()) return known->signer.get();

  Ossl::Check(X509_up_ref(issuer));
  Signer& found = signers_.emplace_back(Signer{Ossl::Certificate(issuer), nullptr});
  const TimePoint produced = TimeOf(OCSP_resp_get0_produced_at(response_.get()));
  const X509_ALGOR* const algorithm = OCSP_resp_get0_tbs_sigalg(response_.get());
  if (time.IsInFuture(produced) || IsForgeable(OBJ_obj2nid(algorithm->algorithm))) return nullptr;
  const TimePoint when = std::max(produced, time.moment());
  for (Ossl::Certificate& candidate : CandidatesFor(issuer, when)) {
    if (IsAuthorised(response_.get(), candidate.get(), issuer, when)) {
      found.signer = std::move(candidate);
      break;
    }
  }
  return found.signer.get();
}

// The issuer, if the response names it, and then those of the first certificates that name it as
// their issuer which it may have certified for OCSP signing, kMaxResponderCandidates in all at
// most.
std::vector<Ossl::Certificate> OcspResponse::CandidatesFor(X509* issuer, TimePoint when) {
  std::vector<Ossl::Certificate> candidates;
  if (ResponderId(response_.get()).Names(issuer)) {
    Ossl::Check(X509_up_ref(issuer));
    candidates.emplace_back(issuer);
  }
  for (const ByteView encoded : NamingIssuer(X509_get_subject_name(issuer))) {
    if (candidates.size() == kMaxResponderCandidates) break;
    const BYTE* next = encoded.data();
    Ossl::Certificate candidate(d2i_X509(nullptr, &next, Size(encoded)));
    if (candidate && IssuerFits(X509_check_issued(issuer, candidate.get())) &&
        MaySignResponses(candidate.get()) && IsWithinValidity(candidate.get(), when)) {
      candidates.push_back(std::move(candidate));
    }
  }
  return candidates;
}

// The candidate paths of a chain hold many certificates with one issuer's name: the renewed and
// the cross-certified authority, and any that a message brings. They share the search.
const std::vector<ByteView>& OcspResponse::NamingIssuer(const X509_NAME* name) {
  const auto known = std::ranges::find_if(
      named_, [&](const Named& named) { return X509_NAME_cmp(named.issuer.get(), name) == 0; });
  if (known != named_.end()) return known->certificates;
  Named& found = named_.emplace_back(
      Named{Name(Ossl::Check(X509_NAME_dup(name), E_OUTOFMEMORY)), std::vector<ByteView>()});
  for (const ByteView encoded : responderCertificates_) {
    if (found.certificates.size() == kMaxResponderCandidates) break;
    if (NameIs(FieldsOf(encoded).issuer, name)) found.certificates.push_back(encoded);
  }
  return found.certificates;
}

}  // namespace Dedidav::Platform
