#include "messages/message_handle.h"

namespace Dedidav::PKI::CAdES {

CryptMsgHandle DecodeMessage(ByteView message, DWORD flags, ByteView content) {
  CryptMsgHandle handle(Check(CryptMsgOpenToDecode(kAsnEncoding, flags, 0, 0, nullptr, nullptr)));
  Check(CryptMsgUpdate(handle.get(), message.data(), Size(message), TRUE));
  if (flags & CMSG_DETACHED_FLAG) {
    Check(CryptMsgUpdate(handle.get(), content.data(), Size(content), TRUE));
  }
  return handle;
}

Bytes GetMessageParam(HCRYPTMSG message, DWORD parameter, DWORD index) {
  return Query([&](BYTE* data, DWORD* size) {
    return CryptMsgGetParam(message, parameter, index, data, size);
  });
}

DWORD GetMessageCount(HCRYPTMSG message, DWORD parameter) {
  DWORD count = 0;
  DWORD size = sizeof count;
  Check(CryptMsgGetParam(message, parameter, 0, &count, &size));
  return count;
}

void AddToMessage(HCRYPTMSG message, DWORD control, ByteView encoded) {
  const CRYPT_DATA_BLOB blob = AsBlob(encoded);
  Check(CryptMsgControl(message, 0, control, &blob));
}

}  // namespace Dedidav::PKI::CAdES
