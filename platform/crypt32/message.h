// What stands behind an HCRYPTMSG.
#pragma once

#include <memory>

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

// A message that is open for decoding has no body until its first bytes have told its type.
class Message {
 public:
  explicit Message(DWORD flags) : flags_(flags) {}

  static Message& From(HCRYPTMSG handle);

  void Update(ByteView data, bool final);
  MessageBody& body() const;

 private:
  DWORD flags_;
  Bytes start_;  // what came while there was no body
  std::unique_ptr<MessageBody> body_;
};

}  // namespace Dedidav::Platform
