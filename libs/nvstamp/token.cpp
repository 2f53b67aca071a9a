#include "nvstamp/token.h"

#include "signing/cms_signer.h"
#include "signing/digest.h"
#include "signing/evidence.h"

namespace Dedidav::PKI::TSP::Client {
namespace {

constexpr char kStampInfoOid[] = "1.2.840.113549.1.9.16.1.4";

// More than lies between any two times that a DER time can hold, and little enough that a time plus
// or minus it stays within the range of Ticks.
constexpr std::chrono::seconds kMaxAccuracy = std::chrono::years(10'000);
constexpr std::int64_t kMaxFraction = 999;

// Accuracy ::= SEQUENCE { seconds INTEGER OPTIONAL, millis [0] INTEGER (1..999) OPTIONAL,
//                         micros [1] INTEGER (1..999) OPTIONAL }
// The module's tags are implicit, so that millis and micros are primitive.
Ticks ReadAccuracy(Der::Reader fields) {
  using namespace std::chrono;
  const std::int64_t whole = fields.NextIs(Der::kInteger) ? fields.ReadInteger() : 0;
  const auto fraction = [&fields](int number) -> std::int64_t {
    if (!fields.NextIs(Der::ContextPrimitive(number))) return 0;
    const std::int64_t value = fields.ReadInteger(Der::ContextPrimitive(number));
    // A zero lies outside the range, but says no more than an absent field, and is taken as one.
    Require(value >= 0 && value <= kMaxFraction, TRUST_E_TIME_STAMP);
    return value;
  };
  const std::int64_t millis = fraction(0);
  const std::int64_t micros = fraction(1);
  fields.ExpectEnd();
  Require(whole >= 0, TRUST_E_TIME_STAMP);
  return Ticks(std::min(seconds(whole), kMaxAccuracy)) + milliseconds(millis) +
         microseconds(micros);
}

// Extension ::= SEQUENCE { extnID, critical BOOLEAN DEFAULT FALSE, extnValue }
void RequireNoneCritical(Der::Reader extensions) {
  while (!extensions.AtEnd()) {
    Der::Reader extension = extensions.Enter();
    extension.ReadOid();
    Require(!extension.NextIs(Der::kBoolean) || !extension.ReadBoolean(), TRUST_E_TIME_STAMP);
  }
}

}  // namespace

Token::Token(ByteView encoded) : message_(Cms::ParseSignedData(encoded)) {
  Require(message_.contentType == kStampInfoOid && message_.content && message_.signers.size() == 1,
          TRUST_E_TIME_STAMP);
  signer_ = Cms::SignerAt(message_, 0);
  content_ = Cms::Join(*message_.content);
  ReadInfo();
}

// TSTInfo ::= SEQUENCE {
//   version INTEGER { v1(1) }, policy OBJECT IDENTIFIER,
//   messageImprint SEQUENCE { hashAlgorithm AlgorithmIdentifier, hashedMessage OCTET STRING },
//   serialNumber INTEGER, genTime GeneralizedTime, accuracy SEQUENCE OPTIONAL,
//   ordering BOOLEAN DEFAULT FALSE, nonce INTEGER OPTIONAL, tsa [0] GeneralName OPTIONAL,
//   extensions [1] IMPLICIT Extensions OPTIONAL }
void Token::ReadInfo() {
  Der::Reader fields = Der::Reader(content_).Enter();
  Require(fields.ReadInteger() == 1, TRUST_E_TIME_STAMP);
  fields.ReadOid();
  Der::Reader imprint = fields.Enter();
  info_.digestOid = Cms::ReadAlgorithm(imprint).oid;
  info_.digest = imprint.ReadOctets();
  fields.Read(Der::kInteger);
  info_.time = fields.ReadTime();
  if (fields.NextIs(Der::kSequence)) info_.accuracy = ReadAccuracy(fields.Enter());
  fields.ReadIf(Der::kBoolean);
  if (const auto nonce = fields.ReadIf(Der::kInteger)) nonce_ = ToBytes(nonce->encoded);
  fields.ReadIf(Der::Context(0));
  if (fields.NextIs(Der::Context(1))) RequireNoneCritical(fields.Enter(Der::Context(1)));
  fields.ExpectEnd();
}

StoreHandle Token::Carried() const {
  StoreHandle store = Signing::NewMemoryStore();
  Signing::AddCertificates(store.get(), Cms::X509Only(message_.certificates));
  Signing::AddCrls(store.get(), Cms::X509Only(message_.crls));
  return store;
}

CertHandle Token::FindAuthority(HCERTSTORE store) const {
  return Signing::FindSignerCertificate(signer_, store);
}

CertHandle Token::VerifySignature(HCERTSTORE store) const {
  CertHandle authority = FindAuthority(store);
  Require(authority && Signing::NamesItsCertificate(signer_), TRUST_E_TIME_STAMP);
  Signing::VerifySigner(signer_, message_.contentType,
                        Signing::Digest(signer_.digestAlgorithm.oid, content_), authority.get());
  return authority;
}

StampInfo ReadStamp(ByteView token) { return Token(token).info(); }

}  // namespace Dedidav::PKI::TSP::Client

BOOL StampGetAuthorityCertificate(const BYTE* token, DWORD size, PCCERT_CONTEXT* certificate) {
  using namespace Dedidav;
  return GuardApi([&] {
    Require(token != nullptr && certificate != nullptr, E_INVALIDARG);
    const PKI::TSP::Client::Token stamp({token, size});
    *certificate = stamp.FindAuthority(stamp.Carried().get()).release();
  });
}
