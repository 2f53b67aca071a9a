#include "nvcms/references.h"

#include <map>

#include "nvcms/form.h"
#include "signing/certificate_key.h"
#include "signing/cms_signer.h"
#include "signing/digest.h"

// CompleteCertificateRefs ::= SEQUENCE OF OtherCertID
//
// CompleteRevocationRefs ::= SEQUENCE OF CrlOcspRef
//   -- for the signer's certificate, then for each of CompleteCertificateRefs
// CrlOcspRef ::= SEQUENCE {
//   crlids [0] EXPLICIT SEQUENCE { SEQUENCE OF CrlValidatedID } OPTIONAL,
//   ocspids [1] EXPLICIT SEQUENCE { SEQUENCE OF OcspResponsesID } OPTIONAL,
//   otherRev [2] EXPLICIT OtherRevRefs OPTIONAL }
// CrlValidatedID ::= SEQUENCE { crlHash OtherHash, crlIdentifier CrlIdentifier OPTIONAL }
// OcspResponsesID ::= SEQUENCE { ocspIdentifier OcspIdentifier, ocspRepHash OtherHash OPTIONAL }
// OcspIdentifier ::= SEQUENCE { ocspResponderID ResponderID, producedAt GeneralizedTime }

namespace Dedidav::Cades {
namespace {

constexpr Der::Tag kCrlIdsTag = Der::Context(0);
constexpr Der::Tag kOcspIdsTag = Der::Context(1);

// BasicOCSPResponse ::= SEQUENCE { tbsResponseData ResponseData, ... }
// ResponseData ::= SEQUENCE { version [0] DEFAULT v1, responderID, producedAt, ... }
Bytes OcspIdentifierOf(ByteView response) {
  Der::Reader fields = Der::Reader(response).Enter().Enter();
  fields.ReadIf(Der::Context(0));
  return Der::Sequence({fields.Read().encoded, fields.Read(Der::kGeneralizedTime).encoded});
}

Bytes TaggedIds(Der::Tag tag, const std::vector<Bytes>& ids) {
  if (ids.empty()) return {};
  return Der::Encode(tag, Der::Sequence({Der::EncodeList(Der::kSequence, ids)}));
}

Der::Reader EnterIds(Der::Reader& fields, Der::Tag tag) {
  return fields.NextIs(tag) ? fields.Enter(tag).Enter().Enter() : Der::Reader({});
}

Bytes EncodeCrlOcspRef(const ValidationData& evidence, const std::string& digestOid) {
  const auto hashOf = [&](ByteView item) {
    return Cms::EncodeOtherHash({{digestOid}, Signing::Digest(digestOid, item)});
  };
  std::vector<Bytes> crlIds;
  for (const Bytes& crl : evidence.crls) crlIds.push_back(Der::Sequence({hashOf(crl)}));
  std::vector<Bytes> ocspIds;
  for (const Bytes& response : evidence.ocspResponses) {
    ocspIds.push_back(Der::Sequence({OcspIdentifierOf(response), hashOf(response)}));
  }
  return Der::Sequence({TaggedIds(kCrlIdsTag, crlIds), TaggedIds(kOcspIdsTag, ocspIds)});
}

// Picks items by their digests. Each is hashed once, however many references a sender has made.
class Picker {
 public:
  Picker(const std::vector<Bytes>& available, std::vector<Bytes>& picked)
      : available_(available), picked_(picked) {}

  void Pick(const Cms::Fingerprint& fingerprint) {
    const std::string& oid = fingerprint.algorithm.oid;
    std::map<Bytes, ByteView>& items = byDigest_[oid];
    if (items.empty()) {
      for (const Bytes& item : available_) items.emplace(Signing::Digest(oid, item), item);
    }
    const auto found = items.find(fingerprint.value);
    Require(found != items.end(), CRYPT_E_ATTRIBUTES_MISSING);
    AddIfAbsent(picked_, found->second);
  }

 private:
  const std::vector<Bytes>& available_;
  std::vector<Bytes>& picked_;
  std::map<std::string, std::map<Bytes, ByteView>> byDigest_;
};

Der::Reader EnterReferences(const Cms::SignerInfo& signer, std::string_view type) {
  return Der::Reader(Cms::SingleValueOf(signer.unsignedAttributes, type).value()).Enter();
}

}  // namespace

void WriteReferences(PCCERT_CHAIN_CONTEXT chain, Cms::SignerInfo& signer) {
  const std::string digestOid = StrongDigestOf(signer);
  const std::vector<Bytes> certificates = DataOf(chain).certificates;
  std::vector<Bytes> certificateIds;
  for (const Bytes& encoded : std::span(certificates).subspan(1)) {
    const CertHandle certificate = Signing::CertificateFrom(encoded);
    certificateIds.push_back(Cms::EncodeOtherCertId(Signing::IdOf(certificate.get(), digestOid)));
  }
  std::vector<Bytes> revocationIds;
  for (const CERT_CHAIN_ELEMENT* element : ElementsOf(chain)) {
    revocationIds.push_back(EncodeCrlOcspRef(EvidenceOf(*element), digestOid));
  }
  // What concerns a separate signer of evidence stands with the evidence that it signed.
  revocationIds.resize(certificates.size(), Der::Sequence({}));

  Replace(signer.unsignedAttributes, kCertificateReferencesOid,
          Der::EncodeList(Der::kSequence, certificateIds));
  Replace(signer.unsignedAttributes, kRevocationReferencesOid,
          Der::EncodeList(Der::kSequence, revocationIds));
}

ValidationData ReferencedData(const Cms::SignerInfo& signer, const ValidationData& available) {
  ValidationData referenced;
  Picker certificates(available.certificates, referenced.certificates);
  for (Der::Reader ids = EnterReferences(signer, kCertificateReferencesOid); !ids.AtEnd();) {
    certificates.Pick(Cms::ReadOtherCertId(ids).fingerprint);
  }
  Picker crls(available.crls, referenced.crls);
  Picker responses(available.ocspResponses, referenced.ocspResponses);
  for (Der::Reader refs = EnterReferences(signer, kRevocationReferencesOid); !refs.AtEnd();) {
    Der::Reader ref = refs.Enter();
    for (Der::Reader ids = EnterIds(ref, kCrlIdsTag); !ids.AtEnd();) {
      Der::Reader id = ids.Enter();
      crls.Pick(Cms::ReadOtherHash(id));
    }
    for (Der::Reader ids = EnterIds(ref, kOcspIdsTag); !ids.AtEnd();) {
      Der::Reader id = ids.Enter();
      id.Read(Der::kSequence);
      // Without its digest, a reference would leave the response outside the stamp's protection.
      Require(!id.AtEnd(), CRYPT_E_ATTRIBUTES_MISSING);
      responses.Pick(Cms::ReadOtherHash(id));
    }
  }
  return referenced;
}

}  // namespace Dedidav::Cades
