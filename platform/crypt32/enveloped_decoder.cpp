/*
 * Reads an enveloped message from its bytes as they arrive and passes on its decrypted content.
 * Update appends to unread_ and Advance runs the stages header, content, trailer and done for as
 * long as each finds enough input. The recipients can be asked for once the header is complete,
 * and Control then makes the decryptor for one of them. Ciphertext that comes earlier waits in
 * ciphertext_. The key may come before or after the end of the message, so both Update and
 * DecryptWith call Advance, and whichever comes last finishes the output.
 */
#include "crypt32/enveloped_decoder.h"

#include <algorithm>

#include "base/der.h"

namespace Dedidav::Platform {
namespace {

constexpr Der::Tag kPrimitiveContent = Der::ContextPrimitive(0);  // [0] IMPLICIT OCTET STRING
constexpr Der::Tag kConstructedContent = Der::Context(0);

constexpr std::size_t kEnvelopedDataLevel = 2;  // ContentInfo, [0], EnvelopedData
// 4 MiB, or 4194304 bytes: how much may gather while the header is still incomplete.
constexpr std::size_t kLargestHeader = std::size_t{4} << 20;

}  // namespace

void EnvelopedDecoder::Update(ByteView data, bool final) {
  // An empty final call is still allowed after the message has ended; further bytes are not.
  Require(stage_ != Stage::kDone || data.empty(), CRYPT_E_MSG_ERROR);
  unread_.Append(data);
  Advance();
  if (!final) return;
  Require(stage_ == Stage::kDone && unread_.view().empty(), CRYPT_E_STREAM_INSUFFICIENT_DATA);
}

// A step returns false when it needs more input, which ends the loop until the next call. True
// means that something was taken or the stage changed, so the loop goes round again, and kDone is
// handled in the same call that ends the trailer.
void EnvelopedDecoder::Advance() {
  for (bool progress = true; progress;) {
    switch (stage_) {
      case Stage::kHeader:
        progress = ReadHeader();
        Require(progress || unread_.view().size() <= kLargestHeader, CRYPT_E_MSG_ERROR);
        break;
      case Stage::kContent:
        progress = ReadContent();
        break;
      case Stage::kTrailer:
        progress = ReadTrailer();
        break;
      case Stage::kDone:
        Require(unread_.view().empty(), CRYPT_E_MSG_ERROR);  // nothing may follow the message
        // Without a key this waits for DecryptWith, which comes back here. finished_ keeps a later
        // call, such as an empty final Update, from finishing the decryptor twice.
        if (decryptor_ && !finished_) {
          output_.Write(decryptor_->Finish(unprotected_), true);
          finished_ = true;
        }
        return;
    }
  }
}

// Nothing is taken until the header has come, and with it the tag and length octets of the
// encryptedContent or, where that is absent, the byte that stands in its place.
bool EnvelopedDecoder::ReadHeader() {
  const ByteView input = unread_.view();
  if (!header_.Read(input)) return false;
  std::size_t at = header_.size();
  if (at >= input.size()) return false;

  // Stays so when the encryptedContent is absent; the byte at `at` is then left for the trailer to
  // read.
  Stage next = Stage::kTrailer;
  Content content;
  if (input[at] == kPrimitiveContent || input[at] == kConstructedContent) {
    const std::optional<Der::Header> header = Der::ParseHeader(input.subspan(at));
    if (!header) return false;
    content.constructed = input[at] == kConstructedContent;
    // Only the constructed form may have an indefinite length, since a primitive element has no
    // end marker.
    Require(content.constructed || header->length.has_value(), CRYPT_E_ASN1_CORRUPT);
    at += header->size;
    // Counted from the start of the message. With 300 bytes of header, 4 octets of tag and length
    // and a length of 1000, the content ends at 1304.
    if (header->length) content.end = unread_.position() + at + *header->length;
    content.pieceLeft = content.constructed ? 0 : *header->length;
    next = Stage::kContent;
  }

  // `input` views the buffer of unread_, so the envelope has to be built before Consume, which may
  // move those bytes.
  envelope_.emplace(input, header_);
  open_ = header_.enclosing();  // the header starts the message
  content_ = content;
  stage_ = next;
  unread_.Consume(at);
  return true;
}

// The content is one primitive element, or pieces of OCTET STRING.
bool EnvelopedDecoder::ReadContent() {
  if (content_.pieceLeft != 0) {
    // A piece is passed on as far as it has come: with 1000 bytes left and 300 unread, 300 are
    // delivered and 700 remain.
    const std::size_t size = std::min(content_.pieceLeft, unread_.view().size());
    if (size == 0) return false;
    Deliver(unread_.view().first(size));
    unread_.Consume(size);
    content_.pieceLeft -= size;
    // A constructed content stays in this stage, where the header of the next piece or the end is
    // read.
    if (!content_.constructed && content_.pieceLeft == 0) stage_ = Stage::kTrailer;
    return true;
  }
  // A primitive element gets here only if its length is zero.
  if (!content_.constructed || (content_.end && unread_.position() == *content_.end)) {
    stage_ = Stage::kTrailer;
    return true;
  }
  const std::optional<Der::Header> header = Der::ParseHeader(unread_.view());
  if (!header) return false;
  if (header->tag == Der::kEndOfContents) {
    // An end marker closes only a content of indefinite length, and has no content itself.
    Require(!content_.end && header->length == 0, CRYPT_E_ASN1_CORRUPT);
    unread_.Consume(header->size);
    stage_ = Stage::kTrailer;
    return true;
  }
  Require(header->tag == Der::kOctetString && header->length.has_value(), CRYPT_E_ASN1_BADTAG);
  unread_.Consume(header->size);
  content_.pieceLeft = *header->length;
  return true;
}

// The ends of the enclosing structures, innermost first, and the unprotected attributes.
bool EnvelopedDecoder::ReadTrailer() {
  while (!open_.empty()) {
    const ByteView input = unread_.view();
    // With three structures open the innermost is the EnvelopedData, where the attributes stand
    // after the EncryptedContentInfo. They are kept whole for the decryptor's Finish.
    if (open_.size() == kEnvelopedDataLevel + 1 && unprotected_.empty() && !input.empty() &&
        input.front() == kUnprotectedAttributes) {
      const std::optional<std::size_t> size = unprotectedWalk_.SizeIn(input);
      if (!size) return false;
      unprotected_ = ToBytes(input.first(*size));
      unread_.Consume(*size);
      continue;
    }
    if (const std::optional<std::size_t> end = open_.back()) {
      Require(unread_.position() == *end, CRYPT_E_ASN1_CORRUPT);
    } else {
      // An indefinite length ends with two zero octets, which may come in separate calls.
      if (input.size() < Der::kEndOfContentsSize) return false;
      Require(input[0] == Der::kEndOfContents && input[1] == 0, CRYPT_E_ASN1_CORRUPT);
      unread_.Consume(Der::kEndOfContentsSize);
    }
    open_.pop_back();
  }
  stage_ = Stage::kDone;
  return true;
}

// What was read goes from the buffer's front only once it is at least as long as what is left,
// so that each byte is moved a bounded number of times however small the pieces are.
void UnreadBytes::Consume(std::size_t size) {
  read_ += size;
  position_ += size;
  // With 10 bytes in the buffer, taking 4 moves nothing, as 6 are left; taking 1 more makes it 5
  // and 5, and the first 5 are erased.
  if (read_ >= buffer_.size() - read_) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + long(read_));
    read_ = 0;
  }
}

void EnvelopedDecoder::Deliver(ByteView ciphertext) {
  if (decryptor_) return output_.Write(decryptor_->Update(ciphertext), false);
  Append(ciphertext_, ciphertext);
}

const Envelope& EnvelopedDecoder::Opened() const {
  Require(RecipientsCame(), CRYPT_E_STREAM_MSG_NOT_READY);
  return *envelope_;
}

void EnvelopedDecoder::GetParam(DWORD parameter, DWORD index, void* data, DWORD* size) const {
  switch (parameter) {
    case CMSG_CMS_RECIPIENT_COUNT_PARAM:
      return Answer(BytesOf(DWORD(RecipientCount())), data, size);
    case CMSG_CMS_RECIPIENT_INFO_PARAM: {
      // Fetched before anything is laid out, so a call before the header or a bad index fails
      // first.
      const ByteView encoded = Opened().Recipient(index);
      RecordWriter out(data, size);
      auto* const record = out.New<CMSG_CMS_RECIPIENT_INFO>();
      *record = RecipientRecord(encoded, out);
      return out.Finish();
    }
    case CMSG_CONTENT_PARAM:
      // Plaintext can be fetched only when it is complete and was kept rather than streamed.
      Require(finished_ && !output_.streams(), CRYPT_E_STREAM_MSG_NOT_READY);
      return Answer(output_.kept(), data, size);
    default:
      Throw(CRYPT_E_INVALID_MSG_TYPE);
  }
}

void EnvelopedDecoder::Control(DWORD control, const void* argument) {
  if (control == CMSG_CTRL_KEY_TRANS_DECRYPT) {
    const auto& parameters = *static_cast<const CMSG_CTRL_KEY_TRANS_DECRYPT_PARA*>(argument);
    Require(parameters.cbSize >= sizeof parameters, E_INVALIDARG);
    // The decryptor is made through a callback so that DecryptWith can refuse a second key before
    // any work with the first argument's key begins.
    return DecryptWith([&] { return Opened().TransportDecryptor(parameters); },
                       parameters.dwRecipientIndex);
  }
  Require(control == CMSG_CTRL_KEY_AGREE_DECRYPT, CRYPT_E_CONTROL_TYPE);
  const auto& parameters = *static_cast<const CMSG_CTRL_KEY_AGREE_DECRYPT_PARA*>(argument);
  Require(parameters.cbSize >= sizeof parameters, E_INVALIDARG);
  DecryptWith([&] { return Opened().AgreedDecryptor(parameters); }, parameters.dwRecipientIndex);
}

// What came before the key is decrypted at once; the rest as it comes.
void EnvelopedDecoder::DecryptWith(const std::function<std::unique_ptr<ContentDecryptor>()>& make,
                                   std::size_t recipient) {
  Require(!decryptor_, CRYPT_E_ALREADY_DECRYPTED);
  Opened().Recipient(recipient);
  // If this throws, decryptor_ stays empty and the waiting ciphertext is untouched, so another
  // recipient can be tried.
  decryptor_ = make();
  Bytes waiting = std::move(ciphertext_);
  ciphertext_ = {};
  // The waiting bytes go first, since Advance may deliver later ones or finish the output.
  output_.Write(decryptor_->Update(waiting), false);
  Advance();
}

}  // namespace Dedidav::Platform
