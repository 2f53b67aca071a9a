// The signed-data object: one signed message, and the content that it is about.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages/signer.h"
#include "nvcms/nvcms.h"

namespace Dedidav::PKI::CAdES {

class CPPCadesNVHashedDataObject;
class CPPCadesStoreObject;

// Whether the provider is to show the user what is being signed, and in which way.
enum class DisplayData : int { kNone = 0, kFirstWay = 1, kSecondWay = 2 };

// What the last verification found out about one signer.
struct SignerVerifyRecord {
  std::optional<FILETIME> signingTime;
  std::optional<FILETIME> signatureTimeStampTime;
  bool valid = false;
};

// `type` is a CAdES type throughout: see cades_type.h.
class CPPCadesNVSignedDataObject {
 public:
  using SignerPtr = std::shared_ptr<CPPCadesNVSignerObject>;
  using HashedDataPtr = std::shared_ptr<CPPCadesNVHashedDataObject>;

  CPPCadesNVSignedDataObject();

  // Setting the content discards the message.
  HRESULT get_Content(std::string* text) const;
  HRESULT put_Content(std::string_view text);

  HRESULT get_ContentEncoding(ContentEncoding* encoding) const;
  HRESULT put_ContentEncoding(ContentEncoding encoding);

  HRESULT get_DisplayData(DisplayData* display) const;
  HRESULT put_DisplayData(DisplayData display);

  // Further certificates and CRLs for verification.
  HRESULT AdditionalStore(const std::shared_ptr<CPPCadesStoreObject>& store);

  // Those of the message. Each is always the same collection; the signers in it are made anew.
  HRESULT get_Certificates(std::shared_ptr<CPPCadesNVCertificatesObject>* certificates);
  HRESULT get_Signers(std::shared_ptr<Signers>* signers);

  // By the form of a message's first signature, with nothing verified.
  static HRESULT IsMsgType(std::string_view text, DWORD type, bool* result);
  static HRESULT GetMsgType(std::string_view text, DWORD* type);

  // Each of these makes a message, holds it and gives it. A failure leaves the one held before.
  HRESULT Sign(const SignerPtr& signer, bool detached, EncodingType encoding, std::string* message);
  HRESULT SignCades(const SignerPtr& signer, DWORD type, bool detached, EncodingType encoding,
                    std::string* message);
  HRESULT SignHash(const HashedDataPtr& hashed, const SignerPtr& signer, DWORD type,
                   EncodingType encoding, std::string* message);

  // These make theirs of the held one.
  HRESULT CoSign(const SignerPtr& signer, EncodingType encoding, std::string* message);
  HRESULT CoSignCades(const SignerPtr& signer, DWORD type, EncodingType encoding,
                      std::string* message);
  HRESULT CoSignHash(const HashedDataPtr& hashed, const SignerPtr& signer, DWORD type,
                     EncodingType encoding, std::string* message);
  HRESULT EnhanceCades(DWORD type, const WString& tsaAddress, EncodingType encoding,
                       std::string* message);

  // These hold the given message, valid or not, and fail at the first signer that is not valid.
  HRESULT Verify(ByteView text, bool detached);
  HRESULT VerifyCades(ByteView text, DWORD type, bool detached);

  // Succeeds whenever the signatures could be examined: only the signers' statuses tell the result.
  HRESULT VerifyHash(const HashedDataPtr& hashed, ByteView text, DWORD type);

 private:
  // An attached message can be large, so it stays in the memory in which it arrived.
  class EncodedMessage {
   public:
    EncodedMessage() = default;
    explicit EncodedMessage(Bytes bytes) : own_(std::move(bytes)) {}
    explicit EncodedMessage(CadesBlobHolder blob) : library_(std::move(blob)) {}

    ByteView bytes() const { return library_ ? AsBytes(*library_.get()) : ByteView(own_); }

   private:
    Bytes own_;
    CadesBlobHolder library_;
  };

  void Reset();
  void Hold(EncodedMessage message, bool detached);
  void HoldForVerification(ByteView text, bool detached);
  void ForgetWhatWasRead();
  void CheckHasMessage() const;
  bool HasCertificates() const;
  void CollectMessageCertificates(HCRYPTMSG message);
  CryptMsgHandle DecodeForCoSigning() const;
  CadesVerificationInfoHolder VerifySigner(const CadesVerifyMessageParams* params, DWORD index);

  std::string MessageAs(EncodingType encoding) const;

  EncodedContent content_;
  DWORD displayFlags_ = 0;
  std::shared_ptr<CPPCadesStoreObject> additionalStore_;

  EncodedMessage message_;
  bool detached_ = false;      // the message is about content_
  bool hashVerified_ = false;  // a detached message can be read without its content

  // What was read from the message. There is a record for every signer, or for none.
  std::shared_ptr<CPPCadesNVCertificatesObject> certificates_;
  std::shared_ptr<Signers> signers_;
  std::vector<SignerVerifyRecord> records_;
};

}  // namespace Dedidav::PKI::CAdES
