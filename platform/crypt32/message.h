// What stands behind an HCRYPTMSG.
#pragma once

#include <memory>
#include <optional>

#include "base/bytes.h"

namespace Dedidav::Platform {

// A buffer that a caller passed.
inline ByteView InputOf(const BYTE* data, DWORD size) {
  Require(data != nullptr || size == 0, E_INVALIDARG);
  return {data, size};
}

// The part of a message that depends on its type. Its operations are those of CryptMsgUpdate,
// CryptMsgGetParam and CryptMsgControl.
class MessageBody {
 public:
  virtual ~MessageBody() = default;

  virtual void Update(ByteView data, bool final) = 0;
  virtual void GetParam(DWORD parameter, DWORD index, void* data, DWORD* size) const = 0;
  virtual void Control(DWORD control, const void* argument) = 0;
};

// Where a message puts what it makes: through the caller's function when it streams, else into a
// buffer that CMSG_CONTENT_PARAM reads.
class MessageOutput {
 public:
  explicit MessageOutput(const CMSG_STREAM_INFO* stream);

  bool streams() const { return stream_.has_value(); }
  const Bytes& kept() const { return kept_; }

  // A function that answers FALSE fails the update with its last error.
  void Write(ByteView data, bool final);

 private:
  std::optional<CMSG_STREAM_INFO> stream_;
  Bytes kept_;
};

// A message that is open for decoding has no body until its first bytes have told its type.
class Message {
 public:
  Message(DWORD flags, const CMSG_STREAM_INFO* stream) : flags_(flags), output_(stream) {}

  static Message& From(HCRYPTMSG handle);

  // For a message that is open for encoding.
  void Start(std::unique_ptr<MessageBody> body) { body_ = std::move(body); }
  MessageOutput& output() { return output_; }

  void Update(ByteView data, bool final);
  MessageBody& body() const;
  const MessageBody* bodyIfKnown() const { return body_.get(); }

 private:
  DWORD flags_;
  MessageOutput output_;
  Bytes start_;  // the ContentInfo's first bytes, until its contentType has come
  std::unique_ptr<MessageBody> body_;
};

}  // namespace Dedidav::Platform
