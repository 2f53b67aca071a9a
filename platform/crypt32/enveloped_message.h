// Enveloped CMS messages (RFC 5652, 6), made and opened piece by piece. OpenSSL encrypts and
// decrypts; the message is read here, as it comes, so that no more of it is held than one piece.
#pragma once

#include "crypt32/message.h"
#include "ossl/ossl.h"

#include <openssl/cms.h>

#include <functional>

namespace Dedidav::Platform {

class EnvelopedEncoder : public MessageBody {
 public:
  // Without a stream the message is made at the final update, in DER; a streamed one is BER with
  // indefinite lengths and goes out as it is made.
  EnvelopedEncoder(const CMSG_ENVELOPED_ENCODE_INFO& info, MessageOutput& output);
  ~EnvelopedEncoder() override;

  void Update(ByteView data, bool final) override;
  void GetParam(DWORD parameter, DWORD index, void* data, DWORD* size) const override;
  void Control(DWORD /*control*/, const void* /*argument*/) override {
    Throw(CRYPT_E_CONTROL_TYPE);
  }

 private:
  void NameSboxes(BIO* chain);
  void Drain(bool final);

  MessageOutput& output_;
  const EVP_CIPHER* cipher_;
  Ossl::Owned<CMS_ContentInfo, CMS_ContentInfo_free> cms_;
  Ossl::Bio sink_;
  BIO* stream_ = nullptr;  // writes through to sink_
  Bytes content_;          // when it does not stream
  bool finished_ = false;

  // The content's AlgorithmIdentifier as OpenSSL wrote it, and as it is; none while they agree.
  Bytes writtenAlgorithm_;
  Bytes trueAlgorithm_;
};

// Decrypts the content with the key of one recipient.
class ContentDecryptor {
 public:
  ContentDecryptor(ByteView envelope, std::size_t recipient, const std::shared_ptr<EVP_PKEY>& key);

  // With the content key itself, of an EncryptedData ContentInfo.
  ContentDecryptor(ByteView encryptedData, ByteView key);

  Bytes Update(ByteView ciphertext);

  // Throws NTE_BAD_DATA for a wrong padding or MAC. `unprotected` is the encoded [1] element of
  // the message, or empty.
  Bytes Finish(ByteView unprotected);

 private:
  void Start();
  Bytes Drain();

  Ossl::Owned<CMS_ContentInfo, CMS_ContentInfo_free> cms_;
  Ossl::Bio chain_;
  BIO* source_ = nullptr;  // the end of chain_, where the ciphertext goes in
  BIO* cipherBio_ = nullptr;
  EVP_CIPHER_CTX* cipher_ = nullptr;
};

// Finds where one element ends, with what its indefinite lengths hold, as its bytes come. Each
// call goes on from where the last one stopped, so that the walk costs what the element holds
// however small the pieces are in which it comes.
class ElementWalk {
 public:
  // `input` is what has come of the element, from its first byte; nothing while it has not all
  // come.
  std::optional<std::size_t> Size(ByteView input);

 private:
  std::size_t at_ = 0;  // where the next header starts
  int open_ = 0;        // indefinite lengths entered and not yet ended
  bool done_ = false;
};

class EnvelopedDecoder : public MessageBody {
 public:
  explicit EnvelopedDecoder(MessageOutput& output) : output_(output) {}

  void Update(ByteView data, bool final) override;
  void GetParam(DWORD parameter, DWORD index, void* data, DWORD* size) const override;
  void Control(DWORD control, const void* argument) override;

  bool RecipientsCame() const { return stage_ != Stage::kHeader; }

  // CRYPT_E_STREAM_MSG_NOT_READY until the recipients have come.
  std::size_t RecipientCount() const;

  // Encoded RecipientInfo.
  ByteView Recipient(std::size_t index) const;

 private:
  enum class Stage { kHeader, kContent, kTrailer, kDone };

  void Advance();
  bool ReadHeader();
  bool ReadContent();
  bool ReadTrailer();
  ByteView Unread() const { return ByteView(buffer_).subspan(read_); }
  void Consume(std::size_t size);
  void Deliver(ByteView ciphertext);
  std::unique_ptr<ContentDecryptor> TransportDecryptor(
      const CMSG_CTRL_KEY_TRANS_DECRYPT_PARA& parameters) const;
  std::unique_ptr<ContentDecryptor> AgreedDecryptor(
      const CMSG_CTRL_KEY_AGREE_DECRYPT_PARA& parameters) const;
  // The message as an EncryptedData ContentInfo, for a content key found here.
  Bytes EncryptedData() const;
  std::size_t ContentKeySize() const;
  void DecryptWith(const std::function<std::unique_ptr<ContentDecryptor>()>& make,
                   std::size_t recipient);

  MessageOutput& output_;
  Stage stage_ = Stage::kHeader;
  Bytes buffer_;              // what came, from where it was last trimmed
  std::size_t read_ = 0;      // of buffer_, taken already
  std::size_t position_ = 0;  // of what is unread, in the message

  // The walk through the header, kept from piece to piece: where each step that it took begins
  // and what it took (nothing where it entered a structure), where the next one begins, and how
  // far it came through the element that has not all come. All are offsets in what is unread.
  struct HeaderStep {
    std::size_t at;
    std::size_t size;
  };
  std::vector<HeaderStep> headerSteps_;
  std::size_t headerAt_ = 0;
  ElementWalk headerElement_;

  // The structures that enclose the content, outermost first: where each ends, or nothing for an
  // indefinite length.
  std::vector<std::optional<std::size_t>> open_;
  Bytes envelope_;          // the message without its content, in DER
  Bytes encryptedContent_;  // its EncryptedContentInfo without the content
  Bytes mac_;               // what stands for the MAC until it comes
  std::vector<Bytes> recipients_;

  bool constructed_ = false;  // the content comes in pieces
  std::optional<std::size_t> contentEnd_;
  std::size_t pieceLeft_ = 0;
  ElementWalk unprotectedWalk_;
  Bytes unprotected_;

  Bytes ciphertext_;  // what came before the key
  std::unique_ptr<ContentDecryptor> decryptor_;
  bool finished_ = false;
};

}  // namespace Dedidav::Platform
