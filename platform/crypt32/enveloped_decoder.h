// Enveloped CMS messages (RFC 5652, 6), opened piece by piece. The message is read here, as it
// comes, so that no more of it is held than one piece; OpenSSL decrypts the content.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "crypt32/content_decryptor.h"
#include "crypt32/envelope.h"
#include "crypt32/enveloped_header.h"
#include "crypt32/message.h"

namespace Dedidav::Platform {

// What has come of a message and has not been read yet, with where it stands in the message.
class UnreadBytes {
 public:
  void Append(ByteView data) { Dedidav::Append(buffer_, data); }
  ByteView view() const { return ByteView(buffer_).subspan(read_); }
  std::size_t position() const { return position_; }
  void Consume(std::size_t size);

 private:
  Bytes buffer_;              // what came, from where it was last trimmed
  std::size_t read_ = 0;      // of buffer_, taken already
  std::size_t position_ = 0;  // of what is unread, in the message
};

class EnvelopedDecoder : public MessageBody {
 public:
  explicit EnvelopedDecoder(MessageOutput& output) : output_(output) {}

  void Update(ByteView data, bool final) override;
  void GetParam(DWORD parameter, DWORD index, void* data, DWORD* size) const override;
  void Control(DWORD control, const void* argument) override;

  bool RecipientsCame() const { return envelope_.has_value(); }

  // CRYPT_E_STREAM_MSG_NOT_READY until the recipients have come.
  std::size_t RecipientCount() const { return Opened().RecipientCount(); }

 private:
  enum class Stage { kHeader, kContent, kTrailer, kDone };

  // The encryptedContent [0]: one primitive element, or pieces of OCTET STRING.
  struct Content {
    bool constructed = false;
    std::optional<std::size_t> end;  // in the message; nothing for an indefinite length
    std::size_t pieceLeft = 0;       // of the primitive element or of the piece being read
  };

  void Advance();
  bool ReadHeader();
  bool ReadContent();
  bool ReadTrailer();
  void Deliver(ByteView ciphertext);
  const Envelope& Opened() const;
  void DecryptWith(const std::function<std::unique_ptr<ContentDecryptor>()>& make,
                   std::size_t recipient);

  MessageOutput& output_;
  Stage stage_ = Stage::kHeader;
  UnreadBytes unread_;
  EnvelopedHeader header_;
  std::optional<Envelope> envelope_;

  // The structures that enclose the content, outermost first: where each ends in the message, or
  // nothing for an indefinite length.
  std::vector<std::optional<std::size_t>> open_;
  Content content_;
  Der::ElementWalk unprotectedWalk_;
  Bytes unprotected_;

  Bytes ciphertext_;  // what came before the key
  std::unique_ptr<ContentDecryptor> decryptor_;
  bool finished_ = false;
};

}  // namespace Dedidav::Platform
