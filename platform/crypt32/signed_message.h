// A signed message that is open for decoding. It can be changed and encoded again.
#pragma once

#include <map>

#include "cms/signed_data.h"
#include "crypt32/message.h"

namespace Dedidav::Platform {

class SignedMessage : public MessageBody {
 public:
  explicit SignedMessage(bool detached) : detached_(detached) {}

  // For the message library, which works on the decoded message in place. Any handle but that of a
  // completely decoded signed message gives CRYPT_E_INVALID_MSG_TYPE.
  static SignedMessage& From(HCRYPTMSG handle);

  // For changing the message: this forgets what was read of it.
  Cms::SignedData& data() {
    ForgetWhatWasRead();
    return *data_;
  }

  // A signer is parsed once, however often it is asked for. CRYPT_E_INVALID_INDEX when there is no
  // such signer.
  const Cms::SignerInfo& signer(DWORD index) const;

  // The detached content when one was given, else the message's own.
  std::optional<Cms::Content> content() const;

  void Update(ByteView data, bool final) override;
  void GetParam(DWORD parameter, DWORD index, void* data, DWORD* size) const override;
  void Control(DWORD control, const void* argument) override;

 private:
  // Of the certificates or CRLs, those in X.509's format. Found once, so that asking for each in
  // turn stays linear.
  const std::vector<ByteView>& X509Only(const std::vector<Bytes>& choices,
                                        std::optional<std::vector<ByteView>>& found) const;
  void ForgetWhatWasRead();

  bool detached_;
  Bytes encoded_;
  std::optional<Cms::SignedData> data_;  // its content points into encoded_
  mutable std::map<DWORD, Cms::SignerInfo> signers_;
  mutable std::optional<std::vector<ByteView>> x509Certificates_;
  mutable std::optional<std::vector<ByteView>> x509Crls_;
  Bytes detachedContent_;
  bool hasDetachedContent_ = false;
};

}  // namespace Dedidav::Platform
