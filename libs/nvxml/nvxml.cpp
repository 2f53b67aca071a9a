// The library's boundary: checks the callers' blocks and turns them into requests.

#include "nvxml/nvxml.h"

#include "crypt32/message.h"
#include "nvxml/document.h"
#include "nvxml/encryption.h"
#include "nvxml/signature_check.h"
#include "nvxml/signature_maker.h"
#include "signing/boundary.h"

namespace Dedidav::Xml {
namespace {

using Signing::BlobResult;
using Signing::Block;
using Signing::Given;

// A std::string cannot be built from a null pointer, so an argument left out becomes an empty
// string.
std::string TextOrEmpty(LPCSTR text) { return text == nullptr ? std::string() : text; }

std::string SignaturesXPath(LPCSTR xpath) {
  std::string given = TextOrEmpty(xpath);
  return given.empty() ? kXmlAllSignatures : given;
}

std::vector<xmlNodePtr> SelectedSignatures(xmlDocPtr document, LPCSTR xpath) {
  std::vector<xmlNodePtr> signatures = SelectElements(document, SignaturesXPath(xpath));
  // The caller's XPath may select other elements too; they are dropped, not refused, and the rest
  // keep their order. The nodes belong to the document and must not outlive it.
  std::erase_if(signatures, [](const xmlNode* element) { return !Is(element, "Signature"); });
  return signatures;
}

// The request keeps pointers to the caller's certificate and stamp addresses, so it must not
// outlive the call that it is made for.
SignRequest RequestOf(const XadesSignParams& params, LPCSTR xpath) {
  const DWORD flags = params.extra == nullptr ? 0 : Block(params.extra).flags;
  // A bit outside the two known ones is refused, not ignored: 0x12 passes, 0x13 leaves 0x1 over
  // and gives E_INVALIDARG.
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

// Joins the plain structure that the caller sees with the storage behind it: the base points into
// entries_, whose items point into verdicts_. One delete therefore releases everything, and a copy
// would point into the original, which is why copying is deleted.
class VerificationResult : public XadesVerificationInfoArray {
 public:
  explicit VerificationResult(std::vector<SignatureVerdict> verdicts)
      : XadesVerificationInfoArray{}, verdicts_(std::move(verdicts)) {
    // The loop must go by reference over the member, after the move: the entries take the
    // addresses of times inside these verdicts. A time that a verdict lacks stays null from the
    // entry's initialisation.
    for (const SignatureVerdict& verdict : verdicts_) {
      XadesVerificationInfo entry{};
      entry.size = sizeof entry;
      entry.status = static_cast<DWORD>(verdict.status);
      entry.signerCertificate = verdict.certificate.get();
      if (verdict.times.signingTime) entry.signingTime = &*verdict.times.signingTime;
      if (verdict.times.stampTime) entry.signatureTimeStampTime = &*verdict.times.stampTime;
      entries_.push_back(entry);
    }
    size = sizeof(XadesVerificationInfoArray);
    count = Size(entries_);
    // Taken only after the last push_back, since growth may move the array.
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

// CryptoAPI's blocks, which may grow as CryptoAPI's own do.
template <class T>
const T& MessageBlock(const T* block) {
  // A larger cbSize is accepted, and the fields past those known here are not looked at.
  Require(Given(block).cbSize >= sizeof(T), E_INVALIDARG);
  return *block;
}

// The user's and the machine's "My" stores, read-only.
std::vector<StoreHandle> PersonalStores() {
  std::vector<StoreHandle> stores;
  for (const DWORD location : {CERT_SYSTEM_STORE_CURRENT_USER, CERT_SYSTEM_STORE_LOCAL_MACHINE}) {
    // A store that cannot be opened fails the whole call, even if the other one could be.
    stores.emplace_back(Check(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                            location | CERT_STORE_READONLY_FLAG, WIDE("My"))));
  }
  return stores;
}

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
    // The signing runs before the assignment, so a failure in it leaves the caller's pointer as it
    // was.
    out = new BlobResult(SignDocument(Platform::InputOf(document, size), request));
  });
}

int XadesGetSignerCount(LPCSTR xpath, const BYTE* document, DWORD size) {
  std::size_t count = 0;
  if (!GuardApi([&] {
        const DocumentHandle parsed = ParseDocument(Platform::InputOf(document, size));
        count = SelectedSignatures(parsed.get(), xpath).size();
        // Sets the last error that tells a document without signatures from one that could not be
        // read; count is 0 in both cases.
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
    // Cleared before any other check, so that a null afterwards tells the caller that there are no
    // entries to read or free.
    out = nullptr;
    const XadesVerificationParams& xades = Block(Block(params).xades);
    Require((xades.flags & ~kXadesCompatibility) == 0, E_INVALIDARG);
    const DocumentHandle parsed = ParseDocument(Platform::InputOf(document, size));
    const std::vector<xmlNodePtr> signatures = SelectedSignatures(parsed.get(), xpath);
    Require(!signatures.empty(), TRUST_E_NOSIGNATURE);
    std::vector<SignatureVerdict> verdicts;
    verdicts.reserve(signatures.size());
    // One object is passed to every check of this call, and a new call starts with a fresh one.
    TrustVerdicts trust;
    for (const xmlNodePtr signature : signatures) {
      verdicts.push_back(CheckSignature(parsed.get(), signature, trust));
    }
    auto* const result = new VerificationResult(std::move(verdicts));
    // Handed out before the status check, which may leave the lambda. With the statuses S_OK,
    // NTE_BAD_SIGNATURE and CRYPT_E_HASH_VALUE, the call fails with NTE_BAD_SIGNATURE and the
    // caller still owns an array of three entries.
    out = result;
    CheckHr(result->FirstFailure());
  });
}

BOOL CryptEncryptXml(const CRYPT_ENCRYPT_MESSAGE_PARA* params, DWORD recipientCount,
                     const PCCERT_CONTEXT* recipients, const BYTE* document, DWORD size,
                     CRYPT_DATA_BLOB** encryptedDocument) {
  return GuardApi([&] {
    CRYPT_DATA_BLOB*& out = Given(encryptedDocument);
    const CRYPT_ENCRYPT_MESSAGE_PARA& parameters = MessageBlock(params);
    Require(parameters.dwMsgEncodingType == 0 || parameters.dwMsgEncodingType == kAsnEncoding,
            E_INVALIDARG);
    // EncryptDocument gets only the cipher, the recipients and the text, so a setting that it
    // would not see is refused here instead of being silently dropped.
    Require(parameters.hCryptProv == 0 && parameters.pvEncryptionAuxInfo == nullptr &&
                parameters.dwFlags == 0 && parameters.dwInnerContentType == 0,
            E_INVALIDARG);
    const char* const cipher = &Given(parameters.ContentEncryptionAlgorithm.pszObjId);
    Require(recipientCount != 0 && recipients != nullptr, E_INVALIDARG);
    const std::span<const PCCERT_CONTEXT> list(recipients, recipientCount);
    // Refuses a null element in the array before EncryptDocument reads the certificates.
    for (const PCCERT_CONTEXT recipient : list) Given(recipient);
    out = new BlobResult(EncryptDocument(Platform::InputOf(document, size), cipher, list));
  });
}

BOOL CryptDecryptXml(const CRYPT_DECRYPT_MESSAGE_PARA* params, const BYTE* document, DWORD size,
                     CRYPT_DATA_BLOB** decryptedDocument) {
  return GuardApi([&] {
    CRYPT_DATA_BLOB*& out = Given(decryptedDocument);
    const CRYPT_DECRYPT_MESSAGE_PARA& parameters = MessageBlock(params);
    Require(parameters.cCertStore == 0 || parameters.rghCertStore != nullptr, E_INVALIDARG);
    // Keeps the opened stores alive until decryption is over, because the list below holds only
    // their bare handles.
    const std::vector<StoreHandle> personal =
        parameters.cCertStore == 0 ? PersonalStores() : std::vector<StoreHandle>();
    // Just one source fills the list: two stores from the caller give those two alone, while a
    // count of 0 makes this range empty and the loop adds the user's store and then the machine's.
    std::vector<HCERTSTORE> stores(parameters.rghCertStore,
                                   parameters.rghCertStore + parameters.cCertStore);
    for (const StoreHandle& store : personal) stores.push_back(store.get());
    out = new BlobResult(DecryptDocument(Platform::InputOf(document, size), stores));
  });
}

BOOL XadesFreeBlob(CRYPT_DATA_BLOB* blob) {
  // The blob must be deleted as the BlobResult that it was created as, since the plain structure
  // has no virtual destructor. A blob from elsewhere must not come here; null does nothing.
  delete static_cast<BlobResult*>(blob);
  return TRUE;
}

BOOL XadesFreeVerificationInfoArray(XadesVerificationInfoArray* info) {
  // The cast leads back to the object that owns the verdicts, so the certificates and times in the
  // entries must not be used after this.
  delete static_cast<VerificationResult*>(info);
  return TRUE;
}
