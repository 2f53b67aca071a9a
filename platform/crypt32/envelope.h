// An enveloped message without its content, as its header gave it: its recipients, and what
// decrypts the content for one of them.
#pragma once

#include <memory>
#include <vector>

#include "base/sized_call.h"
#include "crypt32/content_decryptor.h"
#include "crypt32/enveloped_header.h"

namespace Dedidav::Platform {

class Envelope {
 public:
  // `message` holds all of `header`. CRYPT_E_RECIPIENT_NOT_FOUND for a message without recipients.
  Envelope(ByteView message, const EnvelopedHeader& header);

  std::size_t RecipientCount() const { return recipients_.size(); }

  // Encoded RecipientInfo.
  ByteView Recipient(std::size_t index) const;

  std::unique_ptr<ContentDecryptor> TransportDecryptor(
      const CMSG_CTRL_KEY_TRANS_DECRYPT_PARA& parameters) const;
  std::unique_ptr<ContentDecryptor> AgreedDecryptor(
      const CMSG_CTRL_KEY_AGREE_DECRYPT_PARA& parameters) const;

 private:
  // The message as an EncryptedData ContentInfo, for a content key found here.
  Bytes EncryptedData() const;
  std::size_t ContentKeySize() const;

  std::vector<Bytes> recipients_;
  Bytes encryptedContent_;  // the EncryptedContentInfo without the content
  Bytes mac_;               // what stands for the MAC until it comes
  Bytes der_;               // the message without its content, in DER
};

// CryptoAPI's record of an encoded RecipientInfo. Whatever it points to is laid into `out`.
CMSG_CMS_RECIPIENT_INFO RecipientRecord(ByteView encoded, RecordWriter& out);

}  // namespace Dedidav::Platform
