/*
 * Builds a new signature and adds it to a message. AddNewSigner does the work; AddCoSigner and
 * AddDigestSigner first compare the content or digest with what the message already holds, and
 * then call it. The signer is put together in a local value and joins the message last, so a
 * failure before that leaves the message's signers as they were.
 */
#include "nvcms/new_signer.h"

#include <map>

#include "base/file_time.h"
#include "nvcms/signer_certificate.h"
#include "nvcms/validation_data.h"
#include "signing/certificate_key.h"
#include "signing/cms_signer.h"
#include "signing/digest.h"

namespace Dedidav::Cades {
namespace {

// RFC 5652, 5.3: signed attributes are DER, in which every SET OF is sorted.
Cms::Attributes Sorted(Cms::Attributes attributes) {
  // Keyed by encoding, the map yields the attributes in DER order. A multimap keeps two attributes
  // that encode alike, where a map would drop one.
  std::multimap<Bytes, Cms::Attribute> byEncoding;
  for (Cms::Attribute& attribute : attributes) {
    // The values come first, because their order is part of the encoding that the attributes are
    // sorted by.
    std::ranges::sort(attribute.values);
    Bytes encoded = Cms::Encode(attribute);
    byEncoding.emplace(std::move(encoded), std::move(attribute));
  }
  attributes.clear();
  for (auto& [encoded, attribute] : byEncoding) attributes.push_back(std::move(attribute));
  return attributes;
}

// The caller's attributes may have been read from an earlier signature. Those that belong to that
// signature alone are left out, here and below.
Cms::Attributes SignedAttributes(const SignerRequest& request, const std::string& contentType,
                                 ByteView contentDigest, const Cms::CertificateId& certificateId) {
  Cms::Attributes attributes = request.signedAttributes;
  Replace(attributes, Signing::kContentTypeOid, Der::Oid(contentType));
  Replace(attributes, Signing::kMessageDigestOid, Der::Octets(contentDigest));
  // A signing time from the caller is kept; the clock is read only when there is none.
  if (!SigningTimeOf(attributes)) {
    Replace(attributes, kSigningTimeOid, Der::Time(ToFileTime(CurrentTime())));
  }
  // Removed even when none is added below. A leftover would name the certificate of the earlier
  // signature, and FormOf would not see a plain signature as plain.
  for (const char* type : Cms::kSigningCertificateOids) Remove(attributes, type);
  if (request.target.form >= Form::kBes) {
    Replace(attributes, Cms::kSigningCertificateV2Oid,
            Cms::EncodeSigningCertificateV2(certificateId));
  }
  // Sorted last, since each Replace appends at the end.
  return Sorted(std::move(attributes));
}

Cms::Attributes UnsignedAttributes(const SignerRequest& request) {
  Cms::Attributes attributes = request.unsignedAttributes;
  // Leftover stamps would cover another signature. They would also make FormOf report a form that
  // the new signature has not reached, and Enhance would then skip the steps to it.
  for (const char* type : kXLongAttributes) Remove(attributes, type);
  Remove(attributes, kArchiveStampOid);
  return attributes;
}

// RFC 3370, 3.2 and RFC 4490, 3: the algorithm of the key names the signature's.
Cms::Algorithm SignatureAlgorithmOf(PCCERT_CONTEXT certificate) {
  const std::string oid = Signing::KeyAlgorithmOf(certificate);
  return {oid, oid == Signing::kRsaKeyOid ? Der::Null() : Bytes()};
}

Signing::PrivateKey KeyOf(const SignerRequest& request) {
  // Without a provider from the caller the key is found through the certificate, and `keySpec` is
  // not used.
  if (request.provider == 0) return Signing::PrivateKeyOf(request.certificate);
  return {ShareContext(request.provider), request.keySpec};
}

// A detached message may have been put together anew, on one that lists more algorithms than its
// signers use. Verifiers refuse a message that lists one that they lack.
void DropUnusedDigestAlgorithms(Cms::SignedData& message, const std::vector<std::string>& used) {
  std::erase_if(message.digestAlgorithms, [&](const Cms::Algorithm& algorithm) {
    return std::ranges::find(used, algorithm.oid) == used.end();
  });
}

}  // namespace

void AddNewSigner(Cms::SignedData& message, const SignedContent& content,
                  const SignerRequest& request) {
  Cms::SignerInfo signer;
  if (request.checkCertificate) {
    // `signer` is still empty here, so it has nothing to add to the store.
    const StoreHandle store = StoreOf(DataAround(signer, message));
    TrustQuery trust;
    trust.store = store.get();
    RequireTrusted(request.certificate, trust);
  }
  const std::string digestOid = Signing::TrueDigestOid(request.digestOid);
  signer.digestAlgorithm = {digestOid};
  // StrongDigestOf reads the digest algorithm set just above. For a SHA-1 signature the
  // certificate is therefore identified by SHA-256.
  const Cms::CertificateId id = Signing::IdOf(request.certificate, StrongDigestOf(signer));
  signer.id = {id.issuer, id.serialNumber};
  signer.signedAttributes =
      SignedAttributes(request, message.contentType, content.Digest(digestOid), id);
  signer.signatureAlgorithm = SignatureAlgorithmOf(request.certificate);
  // The signature is over the signed attributes, so they must be final by now; a change after this
  // line would break it.
  signer.signature = Signing::SignDigest(request.certificate, KeyOf(request), digestOid,
                                         Signing::DigestOfSignedAttributes(signer));
  signer.unsignedAttributes = UnsignedAttributes(request);
  // Needs the finished signature, which the signature stamp covers.
  Enhance(signer, request.certificate, message, content, request.target);
  Cms::AddSigner(message, signer);
}

void AddCoSigner(Cms::SignedData& message, const SignedContent& content,
                 const SignerRequest& request) {
  // Begins with the new signer's algorithm, so that the clean-up at the end keeps it along with
  // those of the existing signers.
  std::vector<std::string> digestOids{Signing::TrueDigestOid(request.digestOid)};
  for (DWORD i = 0; i < message.signers.size(); ++i) {
    const Cms::SignerInfo signer = Cms::SignerAt(message, i);
    digestOids.push_back(signer.digestAlgorithm.oid);
    // Makes sure that the new signer gets the content that the first one signed. That signer's own
    // algorithm, just added to the list, gives the digest to compare. Without signed attributes
    // there is no message digest attribute to compare with.
    if (i == 0 && !signer.signedAttributes.empty()) {
      Signing::RequireSignedContent(signer, message.contentType, content.Digest(digestOids.back()));
    }
  }
  AddNewSigner(message, content, request);
  DropUnusedDigestAlgorithms(message, digestOids);
}

// Signers of other digest algorithms cannot tell: a digest says nothing of another.
void AddDigestSigner(Cms::SignedData& message, const SignedContent& digest,
                     const SignerRequest& request) {
  const std::string digestOid = Signing::TrueDigestOid(request.digestOid);
  const Bytes& given = digest.Digest(digestOid);
  if (message.content) {
    // Content inside the message is digested anew, so a digest of something else is refused before
    // anything is signed.
    Require(Equal(SignedContent(*message.content).Digest(digestOid), given), CRYPT_E_HASH_VALUE);
  }
  for (DWORD i = 0; i < message.signers.size(); ++i) {
    const Cms::SignerInfo signer = Cms::SignerAt(message, i);
    // With a SHA-256 digest given, each SHA-256 signer is compared and a SHA-512 signer is passed
    // over.
    if (signer.digestAlgorithm.oid == digestOid && !signer.signedAttributes.empty()) {
      Signing::RequireSignedContent(signer, message.contentType, given);
    }
  }
  AddNewSigner(message, digest, request);
}

}  // namespace Dedidav::Cades
