#include "nvstamp/token.h"

#include "signing/cms_signer.h"
#include "signing/digest.h"
#include "signing/evidence.h"

namespace Dedidav::PKI::TSP::Client {
namespace {

constexpr char kStampInfoOid[] = "1.2.840.113549.1.9.16.1.4";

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
  fields.ReadIf(Der::kSequence);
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
