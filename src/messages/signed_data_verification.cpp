// The signed-data object: verification.

#include "base/call_budget.h"
#include "certificates/store.h"
#include "messages/cades_type.h"
#include "messages/hashed_data.h"
#include "messages/signed_data.h"

namespace Dedidav::PKI::CAdES {
namespace {

// The parameter block with which the message library verifies, and those that it points to.
class VerifyBlock {
 public:
  VerifyBlock(DWORD type, const CPPCadesStoreObject& additionalStore) {
    message_.cbSize = sizeof message_;
    message_.dwMsgAndCertEncodingType = kAsnEncoding;
    cades_.size = sizeof cades_;
    cades_.additionalStore = additionalStore.store().get();
    cades_.type = TypeForVerifying(type);
  }
  VerifyBlock(const VerifyBlock&) = delete;
  VerifyBlock& operator=(const VerifyBlock&) = delete;

  const CadesVerifyMessageParams* get() const { return &params_; }

 private:
  CRYPT_VERIFY_MESSAGE_PARA message_{};
  CadesVerificationParams cades_{};
  CadesVerifyMessageParams params_{sizeof params_, &message_, &cades_};
};

SignerVerifyRecord RecordOf(const CadesVerificationInfoHolder& info) {
  SignerVerifyRecord record;
  if (info->signingTime) record.signingTime = *info->signingTime;
  if (info->signatureTimeStampTime) record.signatureTimeStampTime = *info->signatureTimeStampTime;
  record.valid = info->status == ERROR_SUCCESS;
  return record;
}

}  // namespace

HRESULT CPPCadesNVSignedDataObject::Verify(ByteView text, bool detached) {
  return VerifyCades(text, kCadesDefaultType, detached);
}

HRESULT CPPCadesNVSignedDataObject::VerifyCades(ByteView text, DWORD type, bool detached) {
  return Guard([&] {
    CreditRead(content_.bytes.size());  // the content that an earlier call gave is read by this one
    ForgetWhatWasRead();
    const VerifyBlock block(type, *additionalStore_);
    HoldForVerification(text, detached);
    for (DWORD i = 0; i < records_.size(); ++i) {
      const CadesVerificationInfoHolder info = VerifySigner(block.get(), i);
      records_[i] = RecordOf(info);
      CheckStatus(info->status);
    }
  });
}

HRESULT CPPCadesNVSignedDataObject::VerifyHash(const HashedDataPtr& hashed, ByteView text,
                                               DWORD type) {
  return Guard([&] {
    ForgetWhatWasRead();
    const VerifyBlock block(type, *additionalStore_);
    HoldForVerification(text, true);
    CBlob hash;
    CheckHr(hashed->GetHashValue(&hash));
    CRYPT_ALGORITHM_IDENTIFIER algorithm{};
    algorithm.pszObjId = const_cast<LPSTR>(HashAlgorithmToOid(hashed->algorithm()));
    const ByteView held = message_.bytes();
    for (DWORD i = 0; i < records_.size(); ++i) {
      CadesVerificationInfoHolder info;
      Check(CadesVerifyHash(block.get(), i, held.data(), Size(held), hash.pbData(), hash.cbData(),
                            &algorithm, info.put()));
      records_[i] = RecordOf(info);
    }
    hashVerified_ = true;
  });
}

// Leaves a record for each signer, none of them valid yet.
void CPPCadesNVSignedDataObject::HoldForVerification(ByteView text, bool detached) {
  Bytes message = DecodeBase64Text(text);
  const LONG signers = CryptGetMessageSignerCount(kAsnEncoding, message.data(), Size(message));
  Require(signers > 0, CRYPT_E_SIGNER_NOT_FOUND);
  Hold(EncodedMessage(std::move(message)), detached);
  records_.resize(signers);
}

// With the first signer of an attached message, its content becomes the object's.
CadesVerificationInfoHolder CPPCadesNVSignedDataObject::VerifySigner(
    const CadesVerifyMessageParams* params, DWORD index) {
  const ByteView held = message_.bytes();
  CadesVerificationInfoHolder info;
  if (detached_) {
    const BYTE* contents[] = {content_.bytes.data()};
    DWORD sizes[] = {Size(content_.bytes)};
    Check(CadesVerifyDetachedMessage(params, index, held.data(), Size(held), 1, contents, sizes,
                                     info.put()));
    return info;
  }
  CadesBlobHolder content;
  Check(CadesVerifyMessage(params, index, held.data(), Size(held),
                           index == 0 ? content.put() : nullptr, info.put()));
  if (content) content_.bytes = ToBytes(AsBytes(*content.get()));
  return info;
}

}  // namespace Dedidav::PKI::CAdES
