// What one CMS signer must satisfy, be it of a document or of a time stamp (RFC 5652, 5.6).
// Whether its certificate deserves trust is another question.
#pragma once

#include "base/crypt_handles.h"
#include "cms/certificate_id.h"

namespace Dedidav::Signing {

constexpr char kContentTypeOid[] = "1.2.840.113549.1.9.3";
constexpr char kMessageDigestOid[] = "1.2.840.113549.1.9.4";

Cms::CertificateId IdOf(PCCERT_CONTEXT certificate, const std::string& digestOid);
bool Matches(const Cms::Fingerprint& fingerprint, ByteView encoded);

// Whether a signed attribute names the signer's certificate, as CAdES and time stamps demand.
bool NamesItsCertificate(const Cms::SignerInfo& signer);

// The certificate in `store` that the signer's identifier and every one of its signing-certificate
// attributes agree on; empty when there is none. Readers take the signer's name from either, so
// they must not be able to disagree: two different certificates that fit give
// TRUST_E_NO_SIGNER_CERT.
CertHandle FindSignerCertificate(const Cms::SignerInfo& signer, HCERTSTORE store);

// The message-digest signed attribute: the digest of the content that the SignerInfo signs.
Bytes SignedDigestOf(const Cms::SignerInfo& signer);

// The digest of the DER of signedAttrs, which the signature covers when there are any (RFC 5652,
// 5.4).
Bytes DigestOfSignedAttributes(const Cms::SignerInfo& signer);

// Throws CRYPT_E_HASH_VALUE unless the signed attributes speak of this content.
void RequireSignedContent(const Cms::SignerInfo& signer, const std::string& contentType,
                          ByteView contentDigest);

// `contentDigest` is by the signer's digest algorithm. Throws CRYPT_E_HASH_VALUE for other content
// than was signed, and NTE_BAD_SIGNATURE when the certificate's key did not make the signature.
void VerifySigner(const Cms::SignerInfo& signer, const std::string& contentType,
                  ByteView contentDigest, PCCERT_CONTEXT certificate);

}  // namespace Dedidav::Signing
