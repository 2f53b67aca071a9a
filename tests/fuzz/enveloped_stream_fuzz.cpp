// An enveloped message handed to the message functions in pieces of 1 to 256 bytes, whose size the
// first byte chooses, as any caller of CryptMsgUpdate may cut it; then its recipients are read.
#include "base/crypt_handles.h"
#include "fuzz/fuzz_input.h"

using namespace Dedidav;

namespace {

BOOL WINAPI Discard(const void* /*argument*/, BYTE* /*data*/, DWORD /*size*/, BOOL /*final*/) {
  return TRUE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteView input{data, size};
  const std::size_t piece = 1 + std::size_t(Fuzz::TakeByte(input));
  CMSG_STREAM_INFO stream{CMSG_INDEFINITE_LENGTH, Discard, nullptr};
  const CryptMsgHandle message(CryptMsgOpenToDecode(kAsnEncoding, 0, 0, 0, nullptr, &stream));
  if (!message) return 0;
  for (bool final = false; !final;) {
    const ByteView taken = input.first(std::min(piece, input.size()));
    input = input.subspan(taken.size());
    final = input.empty();
    if (!CryptMsgUpdate(message.get(), taken.data(), DWORD(taken.size()), final)) break;
  }
  DWORD count = 0;
  DWORD countSize = sizeof count;
  if (CryptMsgGetParam(message.get(), CMSG_CMS_RECIPIENT_COUNT_PARAM, 0, &count, &countSize)) {
    for (DWORD index = 0; index < count; ++index) {
      DWORD recordSize = 0;
      if (!CryptMsgGetParam(message.get(), CMSG_CMS_RECIPIENT_INFO_PARAM, index, nullptr,
                            &recordSize)) {
        continue;
      }
      Bytes record(recordSize);
      CryptMsgGetParam(message.get(), CMSG_CMS_RECIPIENT_INFO_PARAM, index, record.data(),
                       &recordSize);
    }
  }
  return 0;
}
