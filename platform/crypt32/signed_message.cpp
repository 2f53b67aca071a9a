/*
 * Reads and changes a CMS signed message behind a message handle. Update gathers the encoded bytes
 * and parses them into data_ with the final piece; GetParam and Control throw before that. A
 * detached message then takes its content through further calls of Update. Signers and the lists
 * of X.509 items are decoded when first asked for and kept, until Control discards them ahead of a
 * change to data_.
 */
#include "crypt32/signed_message.h"

#include "base/sized_call.h"
#include "crypt32/signer_records.h"

namespace Dedidav::Platform {
namespace {

template <class Items>
ByteView ItemAt(const Items& items, DWORD index) {
  Require(index < items.size(), CRYPT_E_INVALID_INDEX);
  return items[index];
}

// Encoding copies the content, which a call that only asks for the size must not pay for.
void AnswerEncoded(const Cms::SignedData& message, void* data, DWORD* size) {
  // A call with neither buffer nor size goes to Answer too, since the lines below write through
  // `size`.
  if (data != nullptr || size == nullptr) return Answer(Cms::Encode(message), data, size);
  const std::size_t encodedSize = Cms::EncodedSize(message);
  // A larger size would be cut off by the cast: 2^32 + 10 bytes would be reported as 10.
  Require(encodedSize <= std::numeric_limits<DWORD>::max(), ERROR_ARITHMETIC_OVERFLOW);
  *size = static_cast<DWORD>(encodedSize);
}

template <class Value>
void AnswerRecord(const Value& value, void* data, DWORD* size) {
  RecordWriter out(data, size);
  // decltype takes the record's type from the overload of RecordOf without running it, so one
  // template serves signer ids and whole signers.
  auto* const record = out.New<decltype(RecordOf(value, out))>();
  *record = RecordOf(value, out);
  out.Finish();
}

// Accepts exactly one SEQUENCE with nothing after it, and copies it, because the blob's memory
// belongs to the caller.
Bytes SequenceIn(const void* blob) {
  Der::Reader reader(AsBytes(*static_cast<const CRYPT_DATA_BLOB*>(blob)));
  const ByteView encoded = reader.Read(Der::kSequence).encoded;
  reader.ExpectEnd();
  return ToBytes(encoded);
}

}  // namespace

SignedMessage& SignedMessage::From(HCRYPTMSG handle) {
  // The cast gives null for a message of another kind. A signed message that is not fully parsed
  // yet is refused in the same way.
  auto* const message = dynamic_cast<SignedMessage*>(&Message::From(handle).body());
  Require(message != nullptr && message->data_, CRYPT_E_INVALID_MSG_TYPE);
  return *message;
}

const Cms::SignerInfo& SignedMessage::signer(DWORD index) const {
  const auto known = signers_.find(index);
  if (known != signers_.end()) return known->second;
  // Decoded before it is stored, so that an exception from SignerAt leaves nothing behind in
  // signers_.
  return signers_.emplace(index, Cms::SignerAt(*data_, index)).first->second;
}

const std::vector<ByteView>& SignedMessage::X509Only(
    const std::vector<Bytes>& choices, std::optional<std::vector<ByteView>>& found) const {
  // An empty optional means not filtered yet, an empty list means that nothing was found, so a
  // message without X.509 items is filtered only once.
  if (!found) found = Cms::X509Only(choices);
  return *found;
}

void SignedMessage::ForgetWhatWasRead() {
  signers_.clear();
  x509Certificates_.reset();
  x509Crls_.reset();
}

std::optional<Cms::Content> SignedMessage::content() const {
  // Detached content counts only after its final piece. Needs data_ to be parsed.
  return hasDetachedContent_ ? Cms::Content{detachedContent_} : data_->content;
}

void SignedMessage::Update(ByteView data, bool final) {
  if (!data_) {
    Append(encoded_, data);
    if (final) data_ = Cms::ParseSignedData(encoded_);
    return;
  }
  // Only a detached message takes more data after parsing, and only up to the final piece. Pieces
  // "a" and then "b" with `final` set leave "ab", and a third call throws.
  Require(detached_ && !hasDetachedContent_, CRYPT_E_MSG_ERROR);
  Append(detachedContent_, data);
  hasDetachedContent_ = final;
}

void SignedMessage::GetParam(DWORD parameter, DWORD index, void* data, DWORD* size) const {
  Require(data_.has_value(), CRYPT_E_INVALID_MSG_TYPE);
  switch (parameter) {
    case CMSG_CERT_COUNT_PARAM:
      // Counts the filtered list, the same one that CMSG_CERT_PARAM indexes, so each index below
      // the count is valid there.
      return Answer(BytesOf(Size(X509Only(data_->certificates, x509Certificates_))), data, size);
    case CMSG_CERT_PARAM:
      return Answer(ItemAt(X509Only(data_->certificates, x509Certificates_), index), data, size);
    case CMSG_CRL_COUNT_PARAM:
      return Answer(BytesOf(Size(X509Only(data_->crls, x509Crls_))), data, size);
    case CMSG_CRL_PARAM:
      return Answer(ItemAt(X509Only(data_->crls, x509Crls_), index), data, size);
    case CMSG_SIGNER_COUNT_PARAM:
      return Answer(BytesOf(Size(data_->signers)), data, size);
    case CMSG_ENCODED_SIGNER:
      return Answer(ItemAt(data_->signers, index), data, size);
    case CMSG_SIGNER_CERT_ID_PARAM:
      return AnswerRecord(signer(index).id, data, size);
    case CMSG_CMS_SIGNER_INFO_PARAM:
      return AnswerRecord(signer(index), data, size);
    case CMSG_ENCODED_MESSAGE:
      return AnswerEncoded(*data_, data, size);
    default:
      Throw(CRYPT_E_INVALID_MSG_TYPE);
  }
}

void SignedMessage::Control(DWORD control, const void* argument) {
  Require(data_.has_value(), CRYPT_E_INVALID_MSG_TYPE);
  // Both lists hold views of the items in data_ and would miss an addition. Discarding them even
  // when the control fails costs no more than decoding again.
  ForgetWhatWasRead();
  switch (control) {
    case CMSG_CTRL_ADD_CERT:
      return data_->certificates.push_back(SequenceIn(argument));
    case CMSG_CTRL_ADD_CRL:
      return data_->crls.push_back(SequenceIn(argument));
    case CMSG_CTRL_ADD_CMS_SIGNER_INFO:
      return Cms::AddSigner(*data_, SignerOf(*static_cast<const CMSG_CMS_SIGNER_INFO*>(argument)));
    default:
      Throw(CRYPT_E_CONTROL_TYPE);
  }
}

}  // namespace Dedidav::Platform
