// The library's boundary: checks the callers' blocks and turns them into requests.

#include "nvxml/nvxml.h"

#include "crypt32/message.h"
#include "nvxml/document.h"
#include "nvxml/signature_check.h"
#include "nvxml/signature_maker.h"
#include "signing/boundary.h"

namespace Dedidav::Xml {
namespace {

using Signing::BlobResult;
using Signing::Block;
using Signing::Given;

std::string TextOrEmpty(LPCSTR text) { return text == nullptr ? std::string() : text; }

std::string SignaturesXPath(LPCSTR xpath) {
  std::string given = TextOrEmpty(xpath);
  return given.empty() ? kXmlAllSignatures : given;
}

std::vector<xmlNodePtr> SelectedSignatures(xmlDocPtr document, LPCSTR xpath) {
  std::vector<xmlNodePtr> signatures = SelectElements(document, SignaturesXPath(xpath));
  std::erase_if(signatures, [](const xmlNode* element) { return !Is(element, "Signature"); });
  return signatures;
}

SignRequest RequestOf(const XadesSignParams& params, LPCSTR xpath) {
  const DWORD flags = params.extra == nullptr ? 0 : Block(params.extra).flags;
  Require((flags & ~(kXadesCheckCertificate | kXadesCompatibility)) == 0, E_INVALIDARG);
  SignRequest request{.type = params.type,
                      .certificate = &Given(params.signerCertificate),
                      .signatureMethod = TextOrEmpty(params.signatureMethod),
                      .digestMethod = TextOrEmpty(params.digestMethod),
                      .stampAddresses = {},
                      .checkCertificate = (flags & kXadesCheckCertificate) != 0,
                      .xpath = TextOrEmpty(xpath)};
  if (params.tsa != nullptr) request.stampAddresses = &Given(Block(params.tsa).uri);
  return request;
}

class VerificationResult : public XadesVerificationInfoArray {
 public:
  explicit VerificationResult(std::vector<SignatureVerdict> verdicts)
      : XadesVerificationInfoArray{}, verdicts_(std::move(verdicts)) {
    for (const SignatureVerdict& verdict : verdicts_) {
      XadesVerificationInfo entry{};
      entry.size = sizeof entry;
      entry.status = static_cast<DWORD>(verdict.status);
      entry.signerCertificate = verdict.certificate.get();
      entries_.push_back(entry);
    }
    size = sizeof(XadesVerificationInfoArray);
    count = Size(entries_);
    entries = entries_.data();
  }
  VerificationResult(const VerificationResult&) = delete;

  // S_OK, or the status of the first bad signature.
  HRESULT FirstFailure() const {
    for (const SignatureVerdict& verdict : verdicts_) {
      if (verdict.status != S_OK) return verdict.status;
    }
    return S_OK;
  }

 private:
  std::vector<SignatureVerdict> verdicts_;
  std::vector<XadesVerificationInfo> entries_;
};

}  // namespace
}  // namespace Dedidav::Xml

using namespace Dedidav;
using namespace Dedidav::Xml;

BOOL XadesSign(const XadesSignMessageParams* params, LPCSTR xpath, BOOL detached,
               const BYTE* document, DWORD size, CRYPT_DATA_BLOB** signedDocument) {
  return GuardApi([&] {
    CRYPT_DATA_BLOB*& out = Given(signedDocument);
    Require(!detached, E_INVALIDARG);
    const SignRequest request = RequestOf(Block(Block(params).xades), xpath);
    out = new BlobResult(SignDocument(Platform::InputOf(document, size), request));
  });
}

int XadesGetSignerCount(LPCSTR xpath, const BYTE* document, DWORD size) {
  std::size_t count = 0;
  if (!GuardApi([&] {
        const DocumentHandle parsed = ParseDocument(Platform::InputOf(document, size));
        count = SelectedSignatures(parsed.get(), xpath).size();
        Require(count != 0, TRUST_E_NOSIGNATURE);
      })) {
    return count == 0 && LastErrorIs(TRUST_E_NOSIGNATURE) ? 0 : -1;
  }
  return static_cast<int>(std::min<std::size_t>(count, INT_MAX));
}

BOOL XadesVerify(const XadesVerifyMessageParams* params, LPCSTR xpath, const BYTE* document,
                 DWORD size, XadesVerificationInfoArray** info) {
  return GuardApi([&] {
    XadesVerificationInfoArray*& out = Given(info);
    out = nullptr;
    const XadesVerificationParams& xades = Block(Block(params).xades);
    Require((xades.flags & ~kXadesCompatibility) == 0, E_INVALIDARG);
    const DocumentHandle parsed = ParseDocument(Platform::InputOf(document, size));
    const std::vector<xmlNodePtr> signatures = SelectedSignatures(parsed.get(), xpath);
    Require(!signatures.empty(), TRUST_E_NOSIGNATURE);
    std::vector<SignatureVerdict> verdicts;
    for (const xmlNodePtr signature : signatures) {
      verdicts.push_back(CheckSignature(parsed.get(), signature));
    }
    auto* const result = new VerificationResult(std::move(verdicts));
    out = result;
    CheckHr(result->FirstFailure());
  });
}

BOOL XadesFreeBlob(CRYPT_DATA_BLOB* blob) {
  delete static_cast<BlobResult*>(blob);
  return TRUE;
}

BOOL XadesFreeVerificationInfoArray(XadesVerificationInfoArray* info) {
  delete static_cast<VerificationResult*>(info);
  return TRUE;
}
