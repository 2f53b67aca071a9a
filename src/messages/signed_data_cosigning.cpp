// The signed-data object: co-signing and enhancing. Both work on a decoded copy of the held
// message, which takes its place at the last step.

#include "base/call_budget.h"
#include "messages/included_certificates.h"
#include "messages/message_handle.h"
#include "messages/sign_blocks.h"
#include "messages/signed_data.h"
#include "support/cert_store.h"

namespace Dedidav::PKI::CAdES {
namespace {

// CryptoAPI hashes a detached content as it passes, with the algorithms that the message lists. A
// co-signer's may not be among them, so a detached message is rebuilt on one that lists them all.
// clang-format off
constexpr BYTE EmptySignedDataTemplate[] = {
    0x30, 0x81, 0x4F,                                                  // ContentInfo
    0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02,  // signedData
    0xA0, 0x81, 0x41, 0x30, 0x81, 0x3E,                                // [0] SignedData
    0x02, 0x01, 0x01,                                                  // version
    0x31, 0x28,  // digestAlgorithms: GOST R 34.11-94, and 34.11-2012 with 256 and 512 bits
    0x30, 0x0A, 0x06, 0x06, 0x2A, 0x85, 0x03, 0x02, 0x02, 0x09, 0x05, 0x00,
    0x30, 0x0C, 0x06, 0x08, 0x2A, 0x85, 0x03, 0x07, 0x01, 0x01, 0x02, 0x02, 0x05, 0x00,
    0x30, 0x0C, 0x06, 0x08, 0x2A, 0x85, 0x03, 0x07, 0x01, 0x01, 0x02, 0x03, 0x05, 0x00,
    0x30, 0x0B,                                                        // encapContentInfo
    0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x01,  // data
    0xA0, 0x00,                                                        // no certificates
    0x31, 0x00,                                                        // no signers
};
// clang-format on

void CopySignersCertificatesAndCrls(HCRYPTMSG target, HCRYPTMSG source) {
  for (DWORD i = 0, count = GetMessageCount(source, CMSG_SIGNER_COUNT_PARAM); i < count; ++i) {
    const auto signer =
        GetMessageRecord<CMSG_CMS_SIGNER_INFO>(source, CMSG_CMS_SIGNER_INFO_PARAM, i);
    Check(CryptMsgControl(target, 0, CMSG_CTRL_ADD_CMS_SIGNER_INFO, signer.get()));
  }
  for (DWORD i = 0, count = GetMessageCount(source, CMSG_CERT_COUNT_PARAM); i < count; ++i) {
    AddToMessage(target, CMSG_CTRL_ADD_CERT, GetMessageParam(source, CMSG_CERT_PARAM, i));
  }
  for (DWORD i = 0, count = GetMessageCount(source, CMSG_CRL_COUNT_PARAM); i < count; ++i) {
    AddToMessage(target, CMSG_CTRL_ADD_CRL, GetMessageParam(source, CMSG_CRL_PARAM, i));
  }
}

void AddCertificatesToMessage(HCRYPTMSG message,
                              const std::vector<ATL2::CCertContext>& certificates) {
  const auto present = ATL2::CCertStore::Open(CERT_STORE_PROV_MSG, kAsnEncoding, 0, message);
  for (const ATL2::CCertContext& certificate : certificates) {
    if (present.FindExisting(certificate)) continue;
    AddToMessage(message, CMSG_CTRL_ADD_CERT, certificate.GetEncoded());
  }
}

}  // namespace

HRESULT CPPCadesNVSignedDataObject::CoSign(const SignerPtr& signer, EncodingType encoding,
                                           std::string* message) {
  return CoSignCades(signer, kCadesDefaultType, encoding, message);
}

HRESULT CPPCadesNVSignedDataObject::CoSignCades(const SignerPtr& signer, DWORD type,
                                                EncodingType encoding, std::string* message) {
  return Guard([&] {
    Require(IsKnown(encoding), E_INVALIDARG);
    CheckHasMessage();
    // A verified hash does not stand in for the content here.
    Require(!detached_ || !content_.bytes.empty(), TRUST_E_NOSIGNATURE);
    CreditRead(content_.bytes.size() + message_.bytes().size());  // what earlier calls gave
    signer->AcquirePrivateKey();
    const CoSignBlock block(*signer, type);
    const CryptMsgHandle working = DecodeForCoSigning();
    Check(CadesMsgAddEnhancedSignature(working.get(), block.get()));
    AddCertificatesToMessage(working.get(), GetCoSignerCertificatesToInclude(*signer));
    Hold(EncodedMessage(GetMessageParam(working.get(), CMSG_ENCODED_MESSAGE)), detached_);
    *message = MessageAs(encoding);
  });
}

HRESULT CPPCadesNVSignedDataObject::EnhanceCades(DWORD type, const WString& tsaAddress,
                                                 EncodingType encoding, std::string* message) {
  return Guard([&] {
    Require(IsKnown(encoding), E_INVALIDARG);
    CheckHasMessage();
    const CadesBlock block(type, tsaAddress);
    // After SignHash or VerifyHash there is no content to give, and the library must not take the
    // empty one for it: it then works from the digests that were signed.
    const bool givesContent = detached_ && !content_.bytes.empty();
    const CryptMsgHandle working =
        DecodeMessage(message_.bytes(), givesContent ? CMSG_DETACHED_FLAG : 0, content_.bytes);
    Check(CadesMsgEnhanceSignatureAll(working.get(), block.get()));
    Hold(EncodedMessage(GetMessageParam(working.get(), CMSG_ENCODED_MESSAGE)), detached_);
    *message = MessageAs(encoding);
  });
}

CryptMsgHandle CPPCadesNVSignedDataObject::DecodeForCoSigning() const {
  if (!detached_) return DecodeMessage(message_.bytes(), displayFlags_);
  CryptMsgHandle working =
      DecodeMessage(EmptySignedDataTemplate, CMSG_DETACHED_FLAG | displayFlags_, content_.bytes);
  CopySignersCertificatesAndCrls(working.get(), DecodeMessage(message_.bytes()).get());
  return working;
}

}  // namespace Dedidav::PKI::CAdES
