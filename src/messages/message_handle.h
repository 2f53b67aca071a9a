// CryptoAPI's message functions as calls that return their result or throw.
#pragma once

#include "base/crypt_handles.h"
#include "base/sized_call.h"

namespace Dedidav::PKI::CAdES {

// `content` is used only with CMSG_DETACHED_FLAG. Signers and certificates can be read without it.
CryptMsgHandle DecodeMessage(ByteView message, DWORD flags = 0, ByteView content = {});

Bytes GetMessageParam(HCRYPTMSG message, DWORD parameter, DWORD index = 0);

// For the parameters that count signers, certificates and CRLs.
DWORD GetMessageCount(HCRYPTMSG message, DWORD parameter);

template <class T>
Record<T> GetMessageRecord(HCRYPTMSG message, DWORD parameter, DWORD index) {
  return Record<T>(GetMessageParam(message, parameter, index));
}

// `control` is CMSG_CTRL_ADD_CERT or CMSG_CTRL_ADD_CRL.
void AddToMessage(HCRYPTMSG message, DWORD control, ByteView encoded);

}  // namespace Dedidav::PKI::CAdES
