/*
 * Builds, decodes and signs PKCS #10 requests. A request starts blank and is filled either from a
 * private key or from existing text; until then its getters answer OLE_E_BLANK. Encoding opens or
 * makes the key, exports its public half, adds the default extensions, turns them into an
 * attribute and signs the result with the same key. The order of these steps matters, since the
 * later ones read what the earlier ones have stored in the object.
 */
#include "enrollment/request.h"

#include "enrollment/typed_extensions.h"
#include "support/encoding.h"

namespace Dedidav::PKI::Enroll {
namespace {

// The ToBeSigned of a signed request: the CertificationRequestInfo of PKCS #10, or the
// TBSCertificate. Bytes that do not decode as a signed SEQUENCE are taken to be it already.
Bytes BodyOf(const Bytes& request) {
  DWORD size = 0;
  // Without an output buffer the call only tests whether the bytes decode; the size it reports is
  // not used.
  if (!CryptDecodeObject(kAsnEncoding, X509_CERT, request.data(), Size(request), 0, nullptr,
                         &size)) {
    return request;
  }
  // ToBytes gives the caller bytes of its own, because the decoded record is a temporary that is
  // gone after this statement.
  return ToBytes(AsBytes(DecodeObject<CERT_SIGNED_CONTENT_INFO>(X509_CERT, request)->ToBeSigned));
}

// Extensions can come under either of two attribute types, the PKCS #9 one or the Windows one, and
// both hold the same kind of list.
bool CarriesExtensions(const CRYPT_ATTRIBUTE& attribute) {
  const std::string_view type = attribute.pszObjId;
  return type == szOID_RSA_certExtensions || type == szOID_CERT_EXTENSIONS;
}

}  // namespace

HRESULT CPPEnrollX509CertificateRequest::get_HashAlgorithm(ObjectIdPtr* algorithm) const {
  return initialized_ ? GetIfSet(hashAlgorithm_, algorithm) : OLE_E_BLANK;
}

HRESULT CPPEnrollX509CertificateRequest::get_Subject(NamePtr* subject) const {
  if (initialized_ && !subject_->IsEncoded()) return CERTSRV_E_PROPERTY_EMPTY;
  return Read(subject_, subject);
}

HRESULT CPPEnrollX509CertificateRequest::get_PrivateKey(PrivateKeyPtr* key) const {
  return initialized_ ? GetIfSet(privateKey_, key) : OLE_E_BLANK;
}

HRESULT CPPEnrollX509CertificateRequestPkcs10::InitializeFromPrivateKey(int context,
                                                                        const PrivateKeyPtr& key,
                                                                        const WString&) {
  if (initialized_) return kAlreadyInitialized;
  privateKey_ = key;
  context_ = context;
  initialized_ = true;
  return S_OK;
}

HRESULT CPPEnrollX509CertificateRequestPkcs10::InitializeDecode(std::string_view text,
                                                                DWORD encoding) {
  return Guard([&] {
    Require(!initialized_, kAlreadyInitialized);
    const auto info = DecodeObject<CERT_REQUEST_INFO>(X509_CERT_REQUEST_TO_BE_SIGNED,
                                                      BodyOf(StringToBlobA(text, encoding)));
    if (!subject_->IsEncoded()) subject_->InitializeFromEncoded(AsBytes(info->Subject));
    for (const CRYPT_ATTRIBUTE& attribute : std::span(info->rgAttribute, info->cAttribute)) {
      if (CarriesExtensions(attribute)) AddDecodedExtensions(attribute);
      // An extensions attribute is kept twice: unpacked into the extension list above, and as it
      // came among the attributes.
      attributes_.AddValues(ValuesOf(attribute));
    }
    // Set last, so that after a text that fails to decode the getters still answer OLE_E_BLANK.
    initialized_ = true;
  });
}

void CPPEnrollX509CertificateRequestPkcs10::AddDecodedExtensions(const CRYPT_ATTRIBUTE& attribute) {
  // The set of values can be empty, and rgValue[0] would then be read out of bounds.
  Require(attribute.cValue != 0, CERTSRV_E_PROPERTY_EMPTY);
  const auto list = DecodeObject<CERT_EXTENSIONS>(X509_EXTENSIONS, AsBytes(attribute.rgValue[0]));
  for (const CERT_EXTENSION& record : std::span(list->rgExtension, list->cExtension)) {
    const auto extension = std::make_shared<CPPEnrollX509Extension>();
    extension->InitializeFromCertExtension(record);
    CheckHr(x509Extensions_->Add(extension));
  }
}

std::string CPPEnrollX509CertificateRequestPkcs10::Encode(DWORD encoding, ProviderDialogs dialogs) {
  // A decoded request has no key, so it can be read but not encoded again.
  Require(privateKey_ != nullptr, OLE_E_BLANK);
  privateKey_->OpenOrCreate(dialogs);
  publicKey_ = privateKey_->ExportPublicKey();
  AddAutomaticExtensions();
  AddAttributes();
  // Sign() reads this through SignatureAlgorithm(), so it has to be set before the call below.
  signatureInformation_ =
      std::make_shared<CPPEnrollX509SignatureInformation>(hashAlgorithm_, publicKey_->algorithm());
  return BlobToStringA(Sign(), encoding);
}

// An extension that the page has added stands.
template <class Extension, class Input>
void CPPEnrollX509CertificateRequestPkcs10::AddExtensionIfAbsent(const Input& input) {
  const auto extension = std::make_shared<Extension>();
  // The new object already knows its OID, so nothing is encoded for an extension that is present.
  if (x509Extensions_->ContainsOid(extension->RequireObjectId().GetValue())) return;
  CheckHr(extension->InitializeEncode(input));
  CheckHr(x509Extensions_->Add(extension));
}

void CPPEnrollX509CertificateRequestPkcs10::AddAutomaticExtensions() {
  // An AT_KEYEXCHANGE key (1) gets key encipherment, 0x20; an AT_SIGNATURE key (2) gets digital
  // signature, 0x80.
  AddExtensionIfAbsent<CPPEnrollX509ExtensionKeyUsage>(privateKey_->keySpec() == AT_KEYEXCHANGE
                                                           ? CERT_KEY_ENCIPHERMENT_KEY_USAGE
                                                           : CERT_DIGITAL_SIGNATURE_KEY_USAGE);
  AddExtensionIfAbsent<CPPEnrollX509ExtensionSubjectKeyIdentifier>(
      publicKey_->ComputeKeyIdentifier());
  if (smimeCapabilities_) {
    AddExtensionIfAbsent<CPPEnrollX509ExtensionSmimeCapabilities>(CPPEnrollObjectIds());
  }
}

void CPPEnrollX509CertificateRequestPkcs10::AddAttributes() {
  attributes_.AddValues({CPPEnrollX509AttributeExtensions(*x509Extensions_)});
  if (!nameValuePairs_->items().empty()) {
    attributes_.AddValues(CPPEnrollX509AttributeNameValuePairs(*nameValuePairs_));
  }
}

Bytes CPPEnrollX509CertificateRequestPkcs10::Sign() {
  // `info` only points into this vector, which must therefore outlive the signing call.
  std::vector<CRYPT_ATTRIBUTE> attributes = attributes_.GetCryptAttributes();
  const CERT_REQUEST_INFO info{CERT_REQUEST_V1, subject_->GetEncoded(), publicKey_->info(),
                               Size(attributes), attributes.data()};
  return privateKey_->SignAndEncode(X509_CERT_REQUEST_TO_BE_SIGNED, &info, SignatureAlgorithm());
}

}  // namespace Dedidav::PKI::Enroll
