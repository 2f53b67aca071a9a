// The signed-data object: verification.

#include <map>

#include "base/call_budget.h"
#include "certificates/store.h"
#include "messages/cades_type.h"
#include "messages/hashed_data.h"
#include "messages/message_handle.h"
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

struct SignerVerdict {
  SignerVerifyRecord record;
  DWORD status;
};

SignerVerdict VerdictOf(const CadesVerificationInfoHolder& info) {
  return {RecordOf(info), info->status};
}

// The library judges a signer by its SignerInfo and by what one call gives every signer alike: the
// message, the content, the type and the additional store. A SignerInfo that the message repeats
// byte for byte therefore gets the verdict of its first copy, and a message cannot make one call
// judge the same signature and chain again for each copy. A message of one signer is not decoded
// here, since its content may be large.
class SignerVerdicts {
 public:
  SignerVerdicts(ByteView message, std::size_t signers) {
    if (signers > 1) message_ = DecodeMessage(message);
  }

  template <class Verify>
  SignerVerdict Of(DWORD index, Verify verify) {
    if (!message_) return verify();
    Bytes signer = GetMessageParam(message_.get(), CMSG_ENCODED_SIGNER, index);
    if (const auto known = verdicts_.find(signer); known != verdicts_.end()) return known->second;
    return verdicts_.emplace(std::move(signer), verify()).first->second;
  }

 private:
  CryptMsgHandle message_;
  std::map<Bytes, SignerVerdict> verdicts_;
};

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
    SignerVerdicts verdicts(message_.bytes(), records_.size());
    for (DWORD i = 0; i < records_.size(); ++i) {
      const SignerVerdict verdict =
          verdicts.Of(i, [&] { return VerdictOf(VerifySigner(block.get(), i)); });
      records_[i] = verdict.record;
      CheckStatus(verdict.status);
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
    SignerVerdicts verdicts(held, records_.size());
    for (DWORD i = 0; i < records_.size(); ++i) {
      records_[i] =
          verdicts
              .Of(i,
                  [&] {
                    CadesVerificationInfoHolder info;
                    Check(CadesVerifyHash(block.get(), i, held.data(), Size(held), hash.pbData(),
                                          hash.cbData(), &algorithm, info.put()));
                    return VerdictOf(info);
                  })
              .record;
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
