#include "nvxml/properties.h"

#include "base/crypt_calls.h"
#include "base/file_time.h"
#include "nvstamp/nvstamp.h"
#include "nvxml/canonical_form.h"
#include "nvxml/methods.h"
#include "nvxml/references.h"
#include "signing/certificate_key.h"
#include "signing/digest.h"

namespace Dedidav::Xml {
namespace {

namespace Client = PKI::TSP::Client;

constexpr DWORD kIdRandomBytes = 8;

xmlNodePtr QualifyingPropertiesOf(xmlNodePtr signature) {
  xmlNodePtr found = nullptr;
  for (const xmlNodePtr object : Children(signature, "Object")) {
    if (const xmlNodePtr properties =
            OptionalChild(object, "QualifyingProperties", kXadesNamespace)) {
      Require(found == nullptr, NTE_BAD_DATA);
      found = properties;
    }
  }
  return found;
}

std::string SignatureIdOf(xmlNodePtr signature) {
  if (std::optional<std::string> id = Attribute(signature, "Id")) return std::move(*id);
  std::string id = NewId("signature");
  SetAttribute(signature, "Id", id);
  return id;
}

std::string UtcTimeText() {
  const SYSTEMTIME now = ToSystemTime(CurrentTime());
  return Format("%04d-%02d-%02dT%02d:%02d:%02dZ", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
}

// XAdES 5.2.2: the certificate is named by its digest. An identifier of the issuer and serial
// number is optional in SigningCertificateV2, and left out.
void AddCertificateDigest(xmlNodePtr parent, xmlNsPtr xades, xmlNsPtr ds,
                          PCCERT_CONTEXT certificate, const std::string& digestOid) {
  const xmlNodePtr digest = AddChild(AddChild(parent, xades, "Cert"), xades, "CertDigest");
  SetAttribute(AddChild(digest, ds, "DigestMethod"), "Algorithm", DigestUriOf(digestOid));
  AddChild(digest, ds, "DigestValue",
           ToBase64(Signing::Digest(digestOid, Signing::EncodingOf(certificate))));
}

bool NamesCertificate(const xmlNode* cert, PCCERT_CONTEXT certificate) {
  const xmlNodePtr digest = Child(cert, "CertDigest", kXadesNamespace);
  const std::string digestOid = DigestOidOf(AlgorithmOf(Child(digest, "DigestMethod")));
  return Equal(Base64Of(Child(digest, "DigestValue")),
               Signing::Digest(digestOid, Signing::EncodingOf(certificate)));
}

// The first Cert is the signer's; the others belong to its chain.
void RequireSigningCertificate(const xmlNode* signedProperties, PCCERT_CONTEXT certificate) {
  const xmlNodePtr signatureProperties =
      Child(signedProperties, "SignedSignatureProperties", kXadesNamespace);
  xmlNodePtr named = OptionalChild(signatureProperties, "SigningCertificateV2", kXadesNamespace);
  if (named == nullptr) named = Child(signatureProperties, "SigningCertificate", kXadesNamespace);
  const std::vector<xmlNodePtr> certs = Children(named, "Cert", kXadesNamespace);
  Require(!certs.empty() && NamesCertificate(certs.front(), certificate), TRUST_E_NO_SIGNER_CERT);
}

// The signed properties count only when a Reference of the SignedInfo covers them.
void RequireSigned(xmlDocPtr document, xmlNodePtr signature, const xmlNode* signedProperties) {
  for (const xmlNodePtr reference : Children(Child(signature, "SignedInfo"), "Reference")) {
    const std::optional<std::string> uri = Attribute(reference, "URI");
    if (uri && ReferencedElement(document, *uri) == signedProperties) return;
  }
  Throw(CRYPT_E_ATTRIBUTES_MISSING);
}

// XAdES 5.3: the stamp covers the canonical SignatureValue element.
Bytes StampedData(xmlDocPtr document, xmlNodePtr signature, const xmlNode* stamp) {
  const xmlNodePtr given = OptionalChild(stamp, "CanonicalizationMethod");
  const CanonicalMethod method =
      given == nullptr ? *CanonicalMethodOf(kInclusiveC14n) : CanonicalMethodNamedBy(given);
  return Canonicalize(document, {Child(signature, "SignatureValue"), true}, method);
}

std::vector<xmlNodePtr> StampsOf(const xmlNode* properties) {
  const xmlNodePtr unsignedProperties =
      OptionalChild(properties, "UnsignedProperties", kXadesNamespace);
  if (unsignedProperties == nullptr) return {};
  const xmlNodePtr signatureProperties =
      OptionalChild(unsignedProperties, "UnsignedSignatureProperties", kXadesNamespace);
  if (signatureProperties == nullptr) return {};
  return Children(signatureProperties, "SignatureTimeStamp", kXadesNamespace);
}

}  // namespace

std::string NewId(std::string_view kind) {
  return std::string(kind) + "-" + ToHex(SystemRandom(kIdRandomBytes));
}

std::string AddSignedProperties(xmlNodePtr signature, PCCERT_CONTEXT certificate,
                                const std::string& digestOid) {
  const std::string signatureId = SignatureIdOf(signature);
  xmlNsPtr const ds = signature->ns;
  const xmlNodePtr properties =
      AddChild(AddChild(signature, ds, "Object"), nullptr, "QualifyingProperties");
  xmlNsPtr const xades = PutInNamespace(properties, kXadesNamespace, "xades");
  SetAttribute(properties, "Target", "#" + signatureId);
  const xmlNodePtr signedProperties = AddChild(properties, xades, "SignedProperties");
  const std::string id = signatureId + "-signed-properties";
  SetAttribute(signedProperties, "Id", id);
  const xmlNodePtr signatureProperties =
      AddChild(signedProperties, xades, "SignedSignatureProperties");
  AddChild(signatureProperties, xades, "SigningTime", UtcTimeText());
  AddCertificateDigest(AddChild(signatureProperties, xades, "SigningCertificateV2"), xades, ds,
                       certificate, digestOid);
  return "#" + id;
}

void AddSignatureStamp(xmlDocPtr document, xmlNodePtr signature, const std::string& digestOid,
                       WStringView addresses) {
  const xmlNodePtr properties = QualifyingPropertiesOf(signature);
  Require(properties != nullptr, E_UNEXPECTED);
  xmlNsPtr const xades = properties->ns;
  const xmlNodePtr stamp = AddChild(AddChild(AddChild(properties, xades, "UnsignedProperties"),
                                             xades, "UnsignedSignatureProperties"),
                                    xades, "SignatureTimeStamp");
  SetAttribute(stamp, "Id", Attribute(signature, "Id").value_or("") + "-signature-stamp");
  SetAttribute(AddChild(stamp, signature->ns, "CanonicalizationMethod"), "Algorithm",
               kInclusiveC14n);
  const Bytes data = StampedData(document, signature, stamp);
  const Bytes token =
      Client::RequestStamp(addresses, digestOid.c_str(), Signing::Digest(digestOid, data));
  AddChild(stamp, xades, "EncapsulatedTimeStamp", ToBase64(token));
}

void CheckProperties(xmlDocPtr document, xmlNodePtr signature, PCCERT_CONTEXT certificate,
                     HCERTSTORE store) {
  const xmlNodePtr properties = QualifyingPropertiesOf(signature);
  if (properties == nullptr) return;
  Require(Attribute(properties, "Target") == "#" + Attribute(signature, "Id").value_or(""),
          CRYPT_E_ATTRIBUTES_MISSING);
  const xmlNodePtr signedProperties = Child(properties, "SignedProperties", kXadesNamespace);
  RequireSigned(document, signature, signedProperties);
  RequireSigningCertificate(signedProperties, certificate);
  TrustQuery trust;
  trust.store = store;
  for (const xmlNodePtr stamp : StampsOf(properties)) {
    const Bytes token = Base64Of(Child(stamp, "EncapsulatedTimeStamp", kXadesNamespace));
    const Client::StampVerdict verdict =
        Client::VerifyStamp(token, StampedData(document, signature, stamp), trust);
    CheckHr(verdict.status);
    // A signature that existed before its certificate was made with another key.
    Require(FromFileTime(verdict.time) >= FromFileTime(certificate->pCertInfo->NotBefore),
            CERT_E_EXPIRED);
  }
}

}  // namespace Dedidav::Xml
