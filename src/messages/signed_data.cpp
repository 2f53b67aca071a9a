// The signed-data object: its state, and what can be read from a message.

#include "messages/signed_data.h"

#include <gost_provider.h>

#include "certificates/certificates.h"
#include "certificates/store.h"
#include "messages/message_handle.h"
#include "nvstamp/nvstamp.h"

namespace Dedidav::PKI::CAdES {
namespace {

using ATL2::CCertContext;

// The message flags, in the order of DisplayData's numbers.
constexpr DWORD kDisplayFlags[] = {0, CMSG_DISPLAY_FIRST_WAY_FLAG, CMSG_DISPLAY_SECOND_WAY_FLAG};

// Gives the archive call the three-argument shape of the other getters, so that `read` in
// AddSignerCertificates can take any of them.
BOOL GetArchiveTimestamps(HCRYPTMSG message, DWORD signerIndex, CadesBlobArray** tokens) {
  return CadesMsgGetArchiveTimestamps(message, signerIndex, 0, 0, tokens);
}

// The certificates of a signer's certificate-values attribute, and the TSA certificate of each of
// its signature, CAdES-C and archive time-stamp tokens.
void AddSignerCertificates(HCRYPTMSG message, DWORD index, std::vector<CCertContext>& found) {
  const auto read = [&](auto get) {
    CadesBlobArrayHolder values;  // stays empty when the signer has none
    get(message, index, values.put());
    return values;
  };
  const CadesBlobArrayHolder certificates = read(CadesMsgGetCertificateValues);
  for (const CRYPT_DATA_BLOB& certificate : BlobsOf(certificates)) {
    found.push_back(CCertContext::CreateFromEncoded(AsBytes(certificate)));
  }
  // All three token lists are read before the first token is parsed. The list in the loop header
  // keeps their holders alive until the loop ends, so `token` points into live memory throughout.
  for (const CadesBlobArrayHolder& tokens :
       {read(CadesMsgGetSignatureTimestamps), read(CadesMsgGetCadesCTimestamps),
        read(GetArchiveTimestamps)}) {
    for (const CRYPT_DATA_BLOB& token : BlobsOf(tokens)) {
      TSP::Client::CStamp stamp;
      stamp.Import(token.pbData, token.cbData);
      if (const PCCERT_CONTEXT authority = stamp.get_TSACertificate()) {
        // `stamp` ends with this pass, so a duplicate of the context is kept instead of the
        // pointer that the stamp gave.
        found.push_back(CCertContext::Duplicate(authority));
      }
    }
  }
}

// The message's own certificates come first, then those of signer 0, signer 1 and so on. Repeats
// are not dropped here: a certificate that is both in the message and in a signer's attribute is
// returned twice.
std::vector<CCertContext> CertificatesIn(HCRYPTMSG message) {
  std::vector<CCertContext> found;
  for (DWORD i = 0, count = GetMessageCount(message, CMSG_CERT_COUNT_PARAM); i < count; ++i) {
    found.push_back(CCertContext::CreateFromEncoded(GetMessageParam(message, CMSG_CERT_PARAM, i)));
  }
  for (DWORD i = 0, count = GetMessageCount(message, CMSG_SIGNER_COUNT_PARAM); i < count; ++i) {
    AddSignerCertificates(message, i, found);
  }
  return found;
}

CryptMsgHandle DecodeMessageText(std::string_view text) {
  return DecodeMessage(StringToBlobA(text, CRYPT_STRING_BASE64_ANY | CRYPT_STRING_STRICT));
}

bool HasType(const CryptMsgHandle& message, DWORD type) {
  BOOL result = FALSE;
  // Pages get the library's error as it is, even when that is no HRESULT.
  if (!CadesMsgIsType(message.get(), 0, type, &result)) Throw(HRESULT(GetLastError()));
  return result;
}

}  // namespace

CPPCadesNVSignedDataObject::CPPCadesNVSignedDataObject()
    : additionalStore_(std::make_shared<CPPCadesStoreObject>()),
      certificates_(std::make_shared<CPPCadesNVCertificatesObject>()),
      signers_(std::make_shared<Signers>()) {}

HRESULT CPPCadesNVSignedDataObject::get_Content(std::string* text) const {
  return Guard([&] { *text = GetContentWithEncoding(content_); });
}

HRESULT CPPCadesNVSignedDataObject::put_Content(std::string_view text) {
  return Guard([&] {
    // A failure here skips Reset, so the held message is discarded only once the new content has
    // been taken.
    SetContentWithEncoding(content_, text);
    Reset();
  });
}

HRESULT CPPCadesNVSignedDataObject::get_ContentEncoding(ContentEncoding* encoding) const {
  *encoding = content_.encoding;
  return S_OK;
}

// Unlike put_Content, this leaves the content's bytes and the held message alone.
HRESULT CPPCadesNVSignedDataObject::put_ContentEncoding(ContentEncoding encoding) {
  content_.encoding = encoding;
  return S_OK;
}

// `displayFlags_` starts as 0 and is otherwise set only from the table, so the search always finds
// it. Its position is the number: CMSG_DISPLAY_SECOND_WAY_FLAG stands at index 2, which is
// kSecondWay.
HRESULT CPPCadesNVSignedDataObject::get_DisplayData(DisplayData* display) const {
  *display = DisplayData(std::ranges::find(kDisplayFlags, displayFlags_) - kDisplayFlags);
  return S_OK;
}

HRESULT CPPCadesNVSignedDataObject::put_DisplayData(DisplayData display) {
  // The cast turns a negative number into a huge one, so this one comparison refuses both -1 and
  // 3.
  if (std::size_t(display) >= std::size(kDisplayFlags)) return E_INVALIDARG;
  displayFlags_ = kDisplayFlags[std::size_t(display)];
  return S_OK;
}

HRESULT CPPCadesNVSignedDataObject::AdditionalStore(
    const std::shared_ptr<CPPCadesStoreObject>& store) {
  if (!store->store()) return kInvalidState;
  // The object is shared and asked for its store at each verification, so it has to stay usable
  // after this call.
  additionalStore_ = store;
  return S_OK;
}

HRESULT CPPCadesNVSignedDataObject::get_Certificates(
    std::shared_ptr<CPPCadesNVCertificatesObject>* certificates) {
  return Guard([&] {
    CheckHasMessage();
    // An empty collection stands for one not read yet. A message without certificates is therefore
    // decoded again at each call, any other only once.
    if (!HasCertificates()) CollectMessageCertificates(DecodeMessage(message_.bytes()).get());
    *certificates = certificates_;
  });
}

HRESULT CPPCadesNVSignedDataObject::get_Signers(std::shared_ptr<Signers>* signers) {
  return Guard([&] {
    CheckHasMessage();
    const CryptMsgHandle message = DecodeMessage(message_.bytes());
    // The certificates must be collected before the loop, because InitFromMessage is given the
    // collection for each signer.
    if (!HasCertificates()) CollectMessageCertificates(message.get());
    // The same collection is filled at every call, so without this a second call on a message of
    // two signers would give four.
    CheckHr(signers_->Clear());
    const DWORD count = GetMessageCount(message.get(), CMSG_SIGNER_COUNT_PARAM);
    for (DWORD i = 0; i < count; ++i) {
      const auto signer = std::make_shared<CPPCadesNVSignerObject>();
      signer->InitFromMessage(message.get(), i, *certificates_);
      // Records exist only after a verification. After signing there are none, and the signers
      // keep the status and times that InitFromMessage left them with.
      if (i < records_.size()) {
        signer->SetSignatureStatus(records_[i].valid);
        signer->SetTimes(records_[i].signingTime, records_[i].signatureTimeStampTime);
      }
      CheckHr(signers_->Add(signer));
    }
    *signers = signers_;
  });
}

HRESULT CPPCadesNVSignedDataObject::IsMsgType(std::string_view text, DWORD type, bool* result) {
  return Guard([&] { *result = HasType(DecodeMessageText(text), type); });
}

HRESULT CPPCadesNVSignedDataObject::GetMsgType(std::string_view text, DWORD* type) {
  return Guard([&] {
    const CryptMsgHandle message = DecodeMessageText(text);
    // The first match wins, so the forms are tried from the richest to the plainest: one that
    // builds on another would otherwise be reported as the simpler one. `*type` is written before
    // each test, so only the HRESULT tells whether it is an answer.
    for (const DWORD candidate : {kCadesA, kCadesXLongType1, kCadesT, kCadesBes, kCadesPlainCms}) {
      *type = candidate;
      if (HasType(message, candidate)) return;
    }
    Throw(E_INVALIDARG);
  });
}

void CPPCadesNVSignedDataObject::Reset() {
  Hold({}, false);
  hashVerified_ = false;
}

// The flag changes only with the message: a wrong one would make co-signing drop the content.
void CPPCadesNVSignedDataObject::Hold(EncodedMessage message, bool detached) {
  // This comes first because it can throw, and then the message and its flag both stay as they
  // were.
  ForgetWhatWasRead();
  message_ = std::move(message);
  detached_ = detached;
}

void CPPCadesNVSignedDataObject::ForgetWhatWasRead() {
  records_.clear();
  CheckHr(signers_->Clear());
  CheckHr(certificates_->Clear());
}

void CPPCadesNVSignedDataObject::CheckHasMessage() const {
  // A detached message needs its content, unless VerifyHash has examined it by a hash. With empty
  // content and no such verification the caller gets TRUST_E_NOSIGNATURE, just as when no message
  // is held.
  const bool lacksContent = detached_ && content_.bytes.empty() && !hashVerified_;
  Require(!message_.bytes().empty() && !lacksContent, TRUST_E_NOSIGNATURE);
}

bool CPPCadesNVSignedDataObject::HasCertificates() const {
  int count = 0;
  CheckHr(certificates_->get_Count(&count));
  return count != 0;
}

// Every certificate of the SignedData and its signers is decoded before any is added, or a failure
// would leave a partial collection that passes for the whole.
void CPPCadesNVSignedDataObject::CollectMessageCertificates(HCRYPTMSG message) {
  for (const CCertContext& certificate : CertificatesIn(message)) {
    CheckHr(certificates_->Add(certificate.get()));
  }
}

}  // namespace Dedidav::PKI::CAdES
