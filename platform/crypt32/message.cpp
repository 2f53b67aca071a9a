/*
 * Puts a Message behind each handle of the CryptMsg functions and passes updates, queries and
 * control calls on to its body. A message opened to encode gets its body at once. One opened to
 * decode keeps its first bytes until they tell the contentType, and only then is the enveloped or
 * signed decoder made; until then queries and control calls fail.
 */
#include "crypt32/message.h"

#include <gost_provider.h>

#include "base/der.h"
#include "crypt32/enveloped_decoder.h"
#include "crypt32/enveloped_encoder.h"
#include "crypt32/signed_message.h"

namespace Dedidav::Platform {
namespace {

// ContentInfo ::= SEQUENCE { contentType OBJECT IDENTIFIER, content [0] EXPLICIT ANY }
// Nothing while `start` is too short to tell.
std::optional<std::string> ContentTypeOf(ByteView start) {
  const std::optional<Der::Header> outer = Der::ParseHeader(start);
  if (!outer) return std::nullopt;
  Require(outer->tag == Der::kSequence, CRYPT_E_ASN1_BADTAG);
  const ByteView fields = start.subspan(outer->size);
  const std::optional<Der::Header> type = Der::ParseHeader(fields);
  if (!type) return std::nullopt;
  Require(type->tag == Der::kOid, CRYPT_E_ASN1_BADTAG);
  // ReadOid needs the whole identifier. That of enveloped data has 2 bytes of header and 9 of
  // content, so with 10 bytes here 8 < 9 holds and the caller has to wait for more.
  if (fields.size() - type->size < *type->length) return std::nullopt;
  return Der::Reader(fields).ReadOid();
}

std::unique_ptr<MessageBody> MakeDecoder(std::string_view contentType, DWORD flags,
                                         MessageOutput& output) {
  if (contentType == szOID_RSA_envelopedData) return std::make_unique<EnvelopedDecoder>(output);
  Require(contentType == Cms::kSignedDataOid, CRYPT_E_INVALID_MSG_TYPE);
  Require(!output.streams(), CRYPT_E_INVALID_MSG_TYPE);  // signed messages are read whole
  return std::make_unique<SignedMessage>((flags & CMSG_DETACHED_FLAG) != 0);
}

// The certificate encoding may be set beside the message encoding and is ignored;
// X509_ASN_ENCODING alone fails.
void RequireMessageEncoding(DWORD encoding) {
  Require((encoding & PKCS_7_ASN_ENCODING) != 0, E_INVALIDARG);
}

}  // namespace

MessageOutput::MessageOutput(const CMSG_STREAM_INFO* stream) {
  if (stream == nullptr) return;
  Require(stream->pfnStreamOutput != nullptr, E_INVALIDARG);
  stream_ = *stream;
}

void MessageOutput::Write(ByteView data, bool final) {
  if (!stream_) return Append(kept_, data);
  // An empty piece is passed on only when it is final, since the function must still learn of the
  // end.
  if (data.empty() && !final) return;
  // Cleared so that an error left by an earlier call is not taken for the function's own.
  SetLastError(ERROR_SUCCESS);
  if (!stream_->pfnStreamOutput(stream_->pvArg, const_cast<BYTE*>(data.data()), Size(data),
                                final)) {
    ThrowLastError();
  }
}

Message& Message::From(HCRYPTMSG handle) {
  Require(handle != nullptr, E_INVALIDARG);
  return *static_cast<Message*>(handle);
}

void Message::Update(ByteView data, bool final) {
  if (!body_) {
    if (!start_.empty()) {
      Append(start_, data);
      data = start_;
    }
    const std::optional<std::string> contentType = ContentTypeOf(data);
    if (!contentType) {
      Require(!final, CRYPT_E_ASN1_EOD);
      start_ = ToBytes(data);
      return;
    }
    body_ = MakeDecoder(*contentType, flags_, output_);
  }
  // The body gets the message from its first byte: after pieces of 5 and 20 bytes that told the
  // type only together, its first update has 25. `data` may be a view of start_ here, so start_
  // must not be cleared or changed before this call returns.
  body_->Update(data, final);
}

MessageBody& Message::body() const {
  Require(body_ != nullptr, CRYPT_E_INVALID_MSG_TYPE);
  return *body_;
}

}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

HCRYPTMSG CryptMsgOpenToEncode(DWORD encoding, DWORD flags, DWORD type, const void* encodeInfo,
                               LPSTR innerContentType, CMSG_STREAM_INFO* stream) {
  return GuardApi([&]() -> HCRYPTMSG {
    RequireMessageEncoding(encoding);
    Require(type == CMSG_ENVELOPED, CRYPT_E_INVALID_MSG_TYPE);
    Require(flags == 0 && encodeInfo != nullptr && innerContentType == nullptr, E_INVALIDARG);
    const auto& info = *static_cast<const CMSG_ENVELOPED_ENCODE_INFO*>(encodeInfo);
    Require(info.cbSize >= sizeof info, E_INVALIDARG);
    // Owned here until release(), so that a throwing encoder constructor frees it. The encoder
    // keeps a reference to the message's output, so the Message must exist first and stay where it
    // is.
    auto message = std::make_unique<Message>(flags, stream);
    message->Start(std::make_unique<EnvelopedEncoder>(info, message->output()));
    return message.release();
  });
}

HCRYPTMSG CryptMsgOpenToDecode(DWORD encoding, DWORD flags, DWORD type, HCRYPTPROV provider,
                               CERT_INFO* recipient, CMSG_STREAM_INFO* stream) {
  return GuardApi([&]() -> HCRYPTMSG {
    RequireMessageEncoding(encoding);
    Require((flags & ~(CMSG_DETACHED_FLAG | CMSG_DISPLAY_DATA_FLAGS)) == 0, E_INVALIDARG);
    // The type has to be 0 because the decoder is chosen by the contentType in the data.
    Require(type == 0 && provider == 0 && recipient == nullptr, E_INVALIDARG);
    return new Message(flags, stream);
  });
}

BOOL CryptMsgClose(HCRYPTMSG message) {
  delete static_cast<Message*>(message);
  return TRUE;
}

BOOL CryptMsgUpdate(HCRYPTMSG message, const BYTE* data, DWORD size, BOOL final) {
  return GuardApi([&] { Message::From(message).Update(InputOf(data, size), final); });
}

BOOL CryptMsgGetParam(HCRYPTMSG message, DWORD parameter, DWORD index, void* data, DWORD* size) {
  return GuardApi([&] { Message::From(message).body().GetParam(parameter, index, data, size); });
}

BOOL CryptMsgControl(HCRYPTMSG message, DWORD flags, DWORD control, const void* argument) {
  return GuardApi([&] {
    Require(flags == 0 && argument != nullptr, E_INVALIDARG);
    Message::From(message).body().Control(control, argument);
  });
}

LONG CryptGetMessageSignerCount(DWORD encoding, const BYTE* message, DWORD size) {
  // Stays -1 when the encoding is refused or parsing throws, which tells failure from a message
  // with 0 signers.
  LONG count = -1;
  GuardApi([&] {
    RequireMessageEncoding(encoding);
    count = static_cast<LONG>(Size(Cms::ParseSignedData(InputOf(message, size)).signers));
  });
  return count;
}
