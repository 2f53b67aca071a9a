/*
 * Writes and checks the qualifying properties of a signature. For signing, AddSignedProperties
 * builds the part that the signature covers, and AddSignatureStamp later adds a time stamp beneath
 * the same QualifyingProperties element. For verifying, CheckProperties finds that element again,
 * ties it to the signature and the certificate, and puts the times it reads into the caller's
 * SignatureTimes. StampedData serves both directions, so the octets sent for stamping and the
 * octets verified are made in the same way.
 */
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

// Written as hex, these give sixteen digits behind the kind in NewId.
constexpr DWORD kIdRandomBytes = 8;

// Looks through each Object of the signature and gives null when none holds the properties.
// CheckProperties takes null as nothing to check, while AddSignatureStamp fails on it.
xmlNodePtr QualifyingPropertiesOf(xmlNodePtr signature) {
  xmlNodePtr found = nullptr;
  for (const xmlNodePtr object : Children(signature, "Object")) {
    if (const xmlNodePtr properties =
            OptionalChild(object, "QualifyingProperties", kXadesNamespace)) {
      // A second Object with properties is refused, since otherwise one set could be checked and
      // another one read.
      Require(found == nullptr, NTE_BAD_DATA);
      found = properties;
    }
  }
  return found;
}

// May change the document: a signature without an Id gets a new one, so that Target and the Id of
// the signed properties can be built from it.
std::string SignatureIdOf(xmlNodePtr signature) {
  if (std::optional<std::string> id = Attribute(signature, "Id")) return std::move(*id);
  std::string id = NewId("signature");
  SetAttribute(signature, "Id", id);
  return id;
}

std::string UtcTimeText() {
  // The time must be UTC, because the text below ends in a fixed Z.
  const SYSTEMTIME now = ToSystemTime(CurrentTime());
  return Format("%04d-%02d-%02dT%02d:%02d:%02dZ", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
}

// xsd:dateTime (XML Schema Part 2, 3.2.7): YYYY-MM-DDThh:mm:ss, with any fraction of a second,
// then Z, an offset of up to 14 hours, or nothing, which is read as UTC. 24:00:00 is the end of
// the day. Years have four digits. A text that does not fit, or a year before 1601, where FILETIME
// starts, gives NTE_BAD_DATA.
FILETIME ReadDateTime(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n";
  constexpr int kTicksDigits = 7;
  constexpr int kMaxOffsetHours = 14;
  // For blank text find_first_not_of gives npos, and the min turns that into removing everything.
  // In the next line npos + 1 wraps to 0, so nothing more is removed, and the empty text fails at
  // the first number.
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(kBlank)));
  text.remove_suffix(text.size() - (text.find_last_not_of(kBlank) + 1));
  std::size_t at = 0;
  // Reads exactly `digits` decimal digits at `at`, then the separator `then` if one is given, and
  // moves past both. On "2024-05-01", number(4, '-') gives 2024 and leaves `at` at 5.
  const auto number = [&](std::size_t digits, char then = '\0') {
    // Checked before anything is read, so that neither the digits nor text[at++] can run past the
    // end of the view.
    Require(text.size() >= at + digits + (then != '\0'), NTE_BAD_DATA);
    int value = 0;
    for (const char digit : text.substr(at, digits)) {
      Require(digit >= '0' && digit <= '9', NTE_BAD_DATA);
      value = value * 10 + (digit - '0');
    }
    at += digits;
    if (then != '\0') Require(text[at++] == then, NTE_BAD_DATA);
    return value;
  };
  SYSTEMTIME fields{};
  fields.wYear = WORD(number(4, '-'));
  fields.wMonth = WORD(number(2, '-'));
  fields.wDay = WORD(number(2, 'T'));
  const int hour = number(2, ':');
  fields.wMinute = WORD(number(2, ':'));
  fields.wSecond = WORD(number(2));
  // Counted in units of 100 nanoseconds, the resolution of FILETIME, which is why seven digits are
  // kept.
  Ticks fraction{};
  if (at < text.size() && text[at] == '.') {
    const std::size_t first = ++at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      // Digits after the seventh are passed over without rounding: ".12345678" gives 1234567.
      if (at - first < kTicksDigits) fraction = fraction * 10 + Ticks(text[at] - '0');
    }
    // A point with no digit behind it is refused.
    Require(at > first, NTE_BAD_DATA);
    // Scales a short fraction up to seven digits: ".5" is read as 5 and multiplied by ten six
    // times, which gives 5000000, half a second.
    for (std::size_t digits = at - first; digits < kTicksDigits; ++digits) fraction *= 10;
  }
  std::chrono::minutes offset{};
  if (at < text.size() && text[at] == 'Z') {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at++] == '+' ? 1 : -1;
    const int hours = number(2, ':');
    const int minutes = number(2);
    // "+14:00" passes, "+14:01" and "+15:00" do not.
    Require(hours < kMaxOffsetHours || (hours == kMaxOffsetHours && minutes == 0), NTE_BAD_DATA);
    Require(minutes < 60, NTE_BAD_DATA);
    // The sign applies to hours and minutes together, so "-05:30" is minus 330 minutes.
    offset = sign * (std::chrono::hours(hours) + std::chrono::minutes(minutes));
  }
  // Whatever is left over, such as a second zone or a stray letter, makes the text invalid.
  Require(at == text.size(), NTE_BAD_DATA);
  // Needs the fraction as well, so 24:00:00.5 is not the end of the day and keeps its hour of 24
  // for the conversion below.
  const bool endOfDay =
      hour == 24 && fields.wMinute == 0 && fields.wSecond == 0 && fraction == Ticks{};
  // The end of the day is converted as midnight at its start, and the 24 hours are added to the
  // result. So 2024-02-29T24:00:00 becomes 1 March without any calendar arithmetic here.
  fields.wHour = WORD(endOfDay ? 0 : hour);
  const std::optional<TimePoint> time = FromSystemTime(fields);
  Require(time.has_value(), NTE_BAD_DATA);
  // The offset is subtracted because local time is UTC plus the offset: 12:00:00+02:00 is 10:00:00
  // UTC.
  return ToFileTime(*time + (endOfDay ? std::chrono::hours(24) : Ticks{}) + fraction - offset);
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

// Digests the certificate with the algorithm that this Cert element names, which need not be the
// one of the signature, and compares the result with the DigestValue.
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
  // The V2 element wins when both are present, and the older SigningCertificate is consulted only
  // without it.
  xmlNodePtr named = OptionalChild(signatureProperties, "SigningCertificateV2", kXadesNamespace);
  if (named == nullptr) named = Child(signatureProperties, "SigningCertificate", kXadesNamespace);
  const std::vector<xmlNodePtr> certs = Children(named, "Cert", kXadesNamespace);
  // The emptiness test must come first, as front() on an empty vector is undefined.
  Require(!certs.empty() && NamesCertificate(certs.front(), certificate), TRUST_E_NO_SIGNER_CERT);
}

// The signed properties count only when a Reference of the SignedInfo covers them.
void RequireSigned(xmlDocPtr document, xmlNodePtr signature, const xmlNode* signedProperties) {
  // Compares nodes, not identifiers: the URI must lead to this very element. A reference to the
  // whole document does not count here, since ReferencedElement gives null for it.
  for (const xmlNodePtr reference : Children(Child(signature, "SignedInfo"), "Reference")) {
    const std::optional<std::string> uri = Attribute(reference, "URI");
    if (uri && ReferencedElement(document, *uri) == signedProperties) return;
  }
  Throw(CRYPT_E_ATTRIBUTES_MISSING);
}

// XAdES 5.3: the stamp covers the canonical SignatureValue element.
Bytes StampedData(xmlDocPtr document, xmlNodePtr signature, const xmlNode* stamp) {
  // Without a CanonicalizationMethod in the stamp, inclusive C14N is used.
  const xmlNodePtr given = OptionalChild(stamp, "CanonicalizationMethod");
  const CanonicalMethod method =
      given == nullptr ? *CanonicalMethodOf(kInclusiveC14n) : CanonicalMethodNamedBy(given);
  // The node set admits comments, so the method alone decides whether they are kept.
  return Canonicalize(document, {Child(signature, "SignatureValue"), true}, method);
}

// Gives an empty list when either container is absent, so a signature without stamps is no error
// here.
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

// Must run before the SignedInfo is digested, as the caller's reference needs the returned URI. A
// signature with the Id "S1" gets the Target "#S1" and the result "#S1-signed-properties".
std::string AddSignedProperties(xmlNodePtr signature, PCCERT_CONTEXT certificate,
                                const std::string& digestOid) {
  const std::string signatureId = SignatureIdOf(signature);
  xmlNsPtr const ds = signature->ns;
  // Created without a namespace, because the xades declaration is put on this element itself two
  // lines below. The elements beneath it then share that declaration.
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

// Relies on AddSignedProperties having run, and fails with E_UNEXPECTED otherwise.
void AddSignatureStamp(xmlDocPtr document, xmlNodePtr signature, const std::string& digestOid,
                       WStringView addresses) {
  const xmlNodePtr properties = QualifyingPropertiesOf(signature);
  Require(properties != nullptr, E_UNEXPECTED);
  xmlNsPtr const xades = properties->ns;
  const xmlNodePtr stamp = AddChild(AddChild(AddChild(properties, xades, "UnsignedProperties"),
                                             xades, "UnsignedSignatureProperties"),
                                    xades, "SignatureTimeStamp");
  SetAttribute(stamp, "Id", Attribute(signature, "Id").value_or("") + "-signature-stamp");
  // Must be in place before StampedData runs, which reads the method from the stamp element just
  // as the verifier will.
  SetAttribute(AddChild(stamp, signature->ns, "CanonicalizationMethod"), "Algorithm",
               kInclusiveC14n);
  const Bytes data = StampedData(document, signature, stamp);
  // Only the digest of the canonical SignatureValue goes to the stamping service, not the
  // document.
  const Bytes token =
      Client::RequestStamp(addresses, digestOid.c_str(), Signing::Digest(digestOid, data));
  AddChild(stamp, xades, "EncapsulatedTimeStamp", ToBase64(token));
}

void CheckProperties(xmlDocPtr document, xmlNodePtr signature, PCCERT_CONTEXT certificate,
                     HCERTSTORE store, SignatureTimes& times) {
  const xmlNodePtr properties = QualifyingPropertiesOf(signature);
  if (properties == nullptr) return;
  // A missing Target compares unequal to every string, so it fails as a wrong one does.
  Require(Attribute(properties, "Target") == "#" + Attribute(signature, "Id").value_or(""),
          CRYPT_E_ATTRIBUTES_MISSING);
  const xmlNodePtr signedProperties = Child(properties, "SignedProperties", kXadesNamespace);
  // Comes before any property is read, so that the certificate digest and SigningTime are taken
  // from an element that a reference names.
  RequireSigned(document, signature, signedProperties);
  RequireSigningCertificate(signedProperties, certificate);
  if (const xmlNodePtr signingTime =
          OptionalChild(Child(signedProperties, "SignedSignatureProperties", kXadesNamespace),
                        "SigningTime", kXadesNamespace)) {
    // Stored at once, so the caller still has it when a stamp fails below.
    times.signingTime = ReadDateTime(TextOf(signingTime));
  }
  TrustQuery trust;
  // The certificates carried by the signature are offered when the stamp's own chain is judged.
  trust.store = store;
  for (const xmlNodePtr stamp : StampsOf(properties)) {
    const Bytes token = Base64Of(Child(stamp, "EncapsulatedTimeStamp", kXadesNamespace));
    const Client::StampVerdict verdict =
        Client::VerifyStamp(token, StampedData(document, signature, stamp), trust);
    // One bad stamp fails the whole check, even if another has already passed.
    CheckHr(verdict.status);
    // A signature that existed before its certificate was made with another key.
    Require(FromFileTime(verdict.time) >= FromFileTime(certificate->pCertInfo->NotBefore),
            CERT_E_EXPIRED);
    // Keeps the earliest: stamps of 10:00 and 09:00 leave 09:00, whatever their order.
    if (!times.stampTime || FromFileTime(verdict.time) < FromFileTime(*times.stampTime)) {
      times.stampTime = verdict.time;
    }
  }
  // A signature cannot have been made after the stamp that proves it existed.
  if (times.signingTime) {
    // Without a stamp the current time is the limit, so a signing time in the future is still
    // caught.
    Client::RequireNotLater(*times.signingTime,
                            times.stampTime ? FromFileTime(*times.stampTime) : CurrentTime());
  }
}

}  // namespace Dedidav::Xml
