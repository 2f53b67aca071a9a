/*
 * Signs the held XML text and verifies the signatures in a document that replaces it, through
 * XadesSign and XadesVerify. The signature type and the compatibility option apply to both, the
 * two method texts to signing only. Verification fills signers_ with one signer for each entry
 * that the library reports, and SetContent empties that list so that it does not outlast the
 * document it describes.
 */
#include "xml/signed_xml.h"

#include "base/call_budget.h"
#include "certificates/certificate.h"
#include "nvxml/nvxml.h"

namespace Dedidav::PKI::CAdES {
namespace {

// Bit 0 of SignatureOptions.
constexpr DWORD kCompatibleOption = 0x1;

std::optional<FILETIME> TimeAt(const FILETIME* time) {
  return time == nullptr ? std::nullopt : std::optional<FILETIME>(*time);
}

// Null for an empty text: the library then chooses.
LPCSTR TextOrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

HRESULT CPPCadesSignedXMLObject::Sign(const SignerPtr& signer, std::string_view xpath,
                                      std::string* signedDocument) {
  return Guard([&] {
    CreditRead(content_.size());  // the document that an earlier call gave is read by this one
    signer->AcquirePrivateKey();
    const ATL2::CCertContext& certificate = signer->context();
    const WString& tsaAddress = signer->tsaAddress();
    const XadesTsaParams tsa{sizeof tsa, tsaAddress.c_str(), nullptr};
    const XadesSignExtraParams extra{
        sizeof extra, (signer->checksCertificate() ? kXadesCheckCertificate : 0) |
                          (signatureOptions_ & kCompatibleOption ? kXadesCompatibility : 0)};
    // The structures are linked by pointers, message to params and params to tsa and extra, so all
    // are named locals that live until XadesSign returns. A signer without a TSA address leaves
    // tsa null.
    XadesSignParams params{};
    params.size = sizeof params;
    params.type = signatureType_;
    params.signerCertificate = certificate.get();
    params.digestMethod = TextOrNull(digestMethod_);
    params.signatureMethod = TextOrNull(signatureMethod_);
    params.tsa = tsaAddress.empty() ? nullptr : &tsa;
    params.extra = &extra;
    const XadesSignMessageParams message{sizeof message, &params};
    // A string_view need not end in a zero, and the library takes a C string.
    const std::string path(xpath);
    XadesBlobHolder made;
    Check(XadesSign(&message, path.c_str(), FALSE, AsBytes(content_).data(), Size(content_),
                    made.put()));
    signedDocument->append(AsText(AsBytes(*made.get())));
  });
}

HRESULT CPPCadesSignedXMLObject::Verify(std::string_view document, std::string_view xpath) {
  return Guard([&] {
    // SetContent reports failure by its result, so CheckHr must throw it again; otherwise the old
    // content would be verified in place of the given document.
    CheckHr(SetContent(document));
    DoVerify(xpath);
  });
}

void CPPCadesSignedXMLObject::DoVerify(std::string_view xpath) {
  signers_->Clear();
  const std::string path = xpath.empty() ? std::string(kXmlAllSignatures) : std::string(xpath);
  // A document in which nothing is selected must never pass for a verified one.
  SetLastError(ERROR_SUCCESS);
  // No signature and a failed search can both end here. The last error, cleared just before, tells
  // them apart: still ERROR_SUCCESS means that nothing was selected, and any other value is
  // reported as the failure.
  if (XadesGetSignerCount(path.c_str(), AsBytes(content_).data(), Size(content_)) <= 0) {
    Throw(GetLastError() == ERROR_SUCCESS ? TRUST_E_NOSIGNATURE : LastErrorResult());
  }
  XadesVerificationParams verification{};
  verification.size = sizeof verification;
  verification.type = signatureType_;
  verification.flags = signatureOptions_ & kCompatibleOption ? kXadesCompatibility : 0;
  const XadesVerifyMessageParams params{sizeof params, &verification};
  XadesVerificationInfoHolder info;
  const BOOL verified =
      XadesVerify(&params, path.c_str(), AsBytes(content_).data(), Size(content_), info.put());
  // Taken at once, before the calls below can change the last error, but thrown only after the
  // loop, so that a bad signature still leaves the full list of signers to inspect.
  const HRESULT failure = verified ? S_OK : LastErrorResult();
  if (info) {
    for (const XadesVerificationInfo& entry : std::span(info->entries, info->count)) {
      auto signer = std::make_shared<CPPCadesNVSignerObject>();
      // A signature without a certificate is listed too, with a signer that holds none.
      if (entry.signerCertificate != nullptr) {
        // The entry's certificate context belongs to info, which goes away with this call, so the
        // signer is given a duplicate.
        CheckHr(signer->put_Certificate(std::make_shared<CPPCadesNVCertificateObject>(
            ATL2::CCertContext::Duplicate(entry.signerCertificate))));
      }
      signer->SetSignatureStatus(entry.status == 0);
      signer->SetTimes(TimeAt(entry.signingTime), TimeAt(entry.signatureTimeStampTime));
      CheckHr(signers_->Add(signer));
    }
  }
  CheckHr(failure);
}

HRESULT CPPCadesSignedXMLObject::get_Content(std::string* document) const {
  return Guard([&] { *document = content_; });
}

HRESULT CPPCadesSignedXMLObject::SetContent(std::string_view document) {
  return Guard([&] {
    signers_->Clear();
    content_ = document;
  });
}

HRESULT CPPCadesSignedXMLObject::put_SignatureType(DWORD type) {
  signatureType_ = type;
  return S_OK;
}

HRESULT CPPCadesSignedXMLObject::put_SignatureOptions(DWORD options) {
  signatureOptions_ = options;
  return S_OK;
}

HRESULT CPPCadesSignedXMLObject::put_SignatureMethod(std::string_view uri) {
  return Guard([&] { signatureMethod_ = uri; });
}

HRESULT CPPCadesSignedXMLObject::put_DigestMethod(std::string_view uri) {
  return Guard([&] { digestMethod_ = uri; });
}

HRESULT CPPCadesSignedXMLObject::get_Signers(std::shared_ptr<Signers>* signers) const {
  *signers = signers_;
  return S_OK;
}

}  // namespace Dedidav::PKI::CAdES
