/*
 * Finds the certificate of a CMS signer in a store and checks the signer's signature against the
 * digest of the content. The search goes by the signer's id, then narrows the hits by the
 * certificate ids in the signed attributes. The check takes the signature over the signed
 * attributes and then ties these to the content, or, without attributes, takes it over the content
 * digest itself. Failed checks throw, while a search without a hit gives an empty handle. Whether
 * the certificate is trusted is not judged here.
 */
#include "signing/cms_signer.h"

#include "signing/certificate_key.h"
#include "signing/digest.h"

namespace Dedidav::Signing {
namespace {

std::vector<Cms::CertificateId> NamedCertificates(const Cms::SignerInfo& signer) {
  std::vector<Cms::CertificateId> ids;
  for (const char* const type : Cms::kSigningCertificateOids) {
    for (const ByteView value : Cms::ValuesOf(signer.signedAttributes, type)) {
      // The first id of a value stands for the signer's own certificate; later ones may name
      // others of its chain, so they are left out.
      ids.push_back(Cms::ParseSigningCertificates(type, value).front());
    }
  }
  return ids;
}

bool Names(const Cms::CertificateId& id, PCCERT_CONTEXT certificate) {
  const Cms::CertificateId actual = IdOf(certificate, id.fingerprint.algorithm.oid);
  // The fingerprint must always match; issuer and serial number are optional in the attribute, and
  // count when the issuer is there.
  return id.fingerprint.value == actual.fingerprint.value &&
         (id.issuer.empty() ||
          (id.issuer == actual.issuer && id.serialNumber == actual.serialNumber));
}

CertHandle FindNext(HCERTSTORE store, const Cms::SignerId& id, CertHandle previous) {
  // CryptoAPI holds integers lowest byte first, messages highest first: 01 02 becomes 02 01. The
  // criterion points into this copy, which must outlive the search.
  const Bytes serialNumber = Reversed(id.serialNumber);
  CERT_ID criterion{};
  if (id.keyId) {
    criterion.dwIdChoice = CERT_ID_KEY_IDENTIFIER;
    criterion.KeyId = AsBlob(*id.keyId);
  } else {
    criterion.dwIdChoice = CERT_ID_ISSUER_SERIAL_NUMBER;
    criterion.IssuerSerialNumber = {AsBlob(id.issuer), AsBlob(serialNumber)};
  }
  // The search frees the context that it continues from, even when it finds nothing, so the handle
  // gives it up.
  return CertHandle(CertFindCertificateInStore(store, kAsnEncoding, 0, CERT_FIND_CERT_ID,
                                               &criterion, previous.release()));
}

// Signers name either the algorithm of the key, or a signature algorithm that has a digest in it.
void RequireFittingAlgorithm(const Cms::SignerInfo& signer, PCCERT_CONTEXT certificate) {
  const std::string& named = signer.signatureAlgorithm.oid;
  if (named == KeyAlgorithmOf(certificate)) return;
  Require(DigestAlgId(named) == DigestAlgId(signer.digestAlgorithm.oid), NTE_BAD_SIGNATURE);
}

Der::Reader RequiredAttribute(const Cms::SignerInfo& signer, std::string_view type) {
  const std::optional<ByteView> value = Cms::SingleValueOf(signer.signedAttributes, type);
  Require(value.has_value(), CRYPT_E_ATTRIBUTES_MISSING);
  return Der::Reader(*value);
}

}  // namespace

Cms::CertificateId IdOf(PCCERT_CONTEXT certificate, const std::string& digestOid) {
  return {{{digestOid}, Digest(digestOid, EncodingOf(certificate))},
          ToBytes(AsBytes(certificate->pCertInfo->Issuer)),
          Reversed(AsBytes(certificate->pCertInfo->SerialNumber))};
}

bool Matches(const Cms::Fingerprint& fingerprint, ByteView encoded) {
  return fingerprint.value == Digest(fingerprint.algorithm.oid, encoded);
}

bool NamesItsCertificate(const Cms::SignerInfo& signer) {
  return std::ranges::any_of(Cms::kSigningCertificateOids, [&](const char* type) {
    return !Cms::ValuesOf(signer.signedAttributes, type).empty();
  });
}

CertHandle FindSignerCertificate(const Cms::SignerInfo& signer, HCERTSTORE store) {
  const std::vector<Cms::CertificateId> ids = NamedCertificates(signer);
  CertHandle found;
  for (CertHandle next; (next = FindNext(store, signer.id, std::move(next)));) {
    // A signer without certificate ids accepts every hit of its id, since all_of holds for an
    // empty list.
    if (!std::ranges::all_of(ids, [&](const auto& id) { return Names(id, next.get()); })) continue;
    if (!found) found.reset(CertDuplicateCertificateContext(next.get()));
    // Copies of one certificate may lie in the store; two different ones that fit leave the signer
    // ambiguous, which throws.
    Require(Equal(EncodingOf(found.get()), EncodingOf(next.get())), TRUST_E_NO_SIGNER_CERT);
  }
  return found;
}

Bytes SignedDigestOf(const Cms::SignerInfo& signer) {
  return RequiredAttribute(signer, kMessageDigestOid).ReadOctets();
}

// RFC 5652, 5.4: the attributes are signed under the tag of a SET, not under their own.
Bytes DigestOfSignedAttributes(const Cms::SignerInfo& signer) {
  return Digest(signer.digestAlgorithm.oid, Cms::Encode(signer.signedAttributes, Der::kSet));
}

void RequireSignedContent(const Cms::SignerInfo& signer, const std::string& contentType,
                          ByteView contentDigest) {
  Require(Equal(SignedDigestOf(signer), contentDigest) &&
              RequiredAttribute(signer, kContentTypeOid).ReadOid() == contentType,
          CRYPT_E_HASH_VALUE);
}

void VerifySigner(const Cms::SignerInfo& signer, const std::string& contentType,
                  ByteView contentDigest, PCCERT_CONTEXT certificate) {
  RequireFittingAlgorithm(signer, certificate);
  const std::string& digestOid = signer.digestAlgorithm.oid;
  if (signer.signedAttributes.empty()) {
    // RFC 5652, 5.3: nothing would protect any other content type.
    Require(contentType == Cms::kDataOid, CRYPT_E_ATTRIBUTES_MISSING);
    return VerifyDigest(certificate, digestOid, contentDigest, signer.signature);
  }
  VerifyDigest(certificate, digestOid, DigestOfSignedAttributes(signer), signer.signature);
  // The signature covers the attributes alone; without this step it would hold for any content.
  RequireSignedContent(signer, contentType, contentDigest);
}

}  // namespace Dedidav::Signing
