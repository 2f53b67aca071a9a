// What a page cannot do to a message handle: feed it in pieces, or feed it BER and damaged bytes.

#include "base/crypt_handles.h"
#include "base/sized_call.h"
#include "cms/signed_data.h"
#include "support/expect.h"

namespace Dedidav {
namespace {

// Named by key identifier, and with attributes that are not in DER's order.
Cms::SignerInfo SomeSigner() {
  // DER would sort 1.2.3 before 1.2.9 and the integer 1 before 2. Any step that encodes the signer
  // anew in sorted order would therefore change its bytes and fail the comparisons below.
  return {.version = 3,
          .id = {.keyId = Bytes{1, 2, 3}},
          .digestAlgorithm = {"1.3.14.3.2.26", Der::Null()},
          .signedAttributes = {{"1.2.9", {Der::Integer(2), Der::Integer(1)}}, {"1.2.3", {}}},
          .signatureAlgorithm = {"1.2.840.113549.1.1.1"},
          .signature = {4, 5, 6},
          .unsignedAttributes = {{"1.2.4", {Der::Null()}}}};
}

// The length byte 0x80 leaves the length open, and two zero bytes close the value. BER allows this
// for constructed values only, so a caller must pass a tag with that bit, as kOctetString |
// kConstructed has.
Bytes Indefinite(Der::Tag tag, const Cms::Content& parts) {
  const Bytes start{tag, 0x80};
  const Bytes end{0, 0};
  return Cms::Join({start, Cms::Join(parts), end});
}

// As a streaming signer writes it.
Bytes StreamedMessage() {
  using namespace Der;
  const Bytes pieces =
      Indefinite(kOctetString | kConstructed, {Octets(AsBytes("ab")), Octets(AsBytes("c"))});
  const Bytes content =
      Indefinite(kSequence, {Oid(Cms::kDataOid), Indefinite(Context(0), {pieces})});
  // The set of digest algorithms is empty although the signer uses one.
  const Bytes data =
      Indefinite(kSequence, {Integer(3), SetOf({}), content, SetOf({Cms::Encode(SomeSigner())})});
  return Indefinite(kSequence, {Oid(Cms::kSignedDataOid), Indefinite(Context(0), {data})});
}

// The message type is 0, so the handle has to learn it from the data.
CryptMsgHandle Open() {
  return CryptMsgHandle(Check(CryptMsgOpenToDecode(kAsnEncoding, 0, 0, 0, nullptr, nullptr)));
}

CryptMsgHandle Decode(ByteView message) {
  CryptMsgHandle handle = Open();
  Check(CryptMsgUpdate(handle.get(), message.data(), Size(message), TRUE));
  return handle;
}

Bytes Param(const CryptMsgHandle& handle, DWORD parameter, DWORD index = 0) {
  return Query([&](BYTE* data, DWORD* size) {
    return CryptMsgGetParam(handle.get(), parameter, index, data, size);
  });
}

TEST(MessageHandle, TakesBerByteByByteAndGivesDer) {
  const CryptMsgHandle handle = Open();
  for (const BYTE byte : StreamedMessage()) Check(CryptMsgUpdate(handle.get(), &byte, 1, FALSE));
  // The last byte is in, but no call has been marked final, so the handle has no parameters to
  // give yet.
  EXPECT_FAILS(CRYPT_E_INVALID_MSG_TYPE, Param(handle, CMSG_SIGNER_COUNT_PARAM));
  // An empty final update is enough to end the message.
  Check(CryptMsgUpdate(handle.get(), nullptr, 0, TRUE));

  const Bytes encoded = Param(handle, CMSG_ENCODED_MESSAGE);
  // The pieces "ab" and "c" must come out as one string: A0 05 holds 04 03 and the three letters.
  // The literal is split because abc would otherwise be read as further digits of \x03.
  EXPECT_NE(AsText(encoded).find("\xA0\x05\x04\x03"
                                 "abc"),
            std::string_view::npos);
  // Decoding the output again shows that it is a whole message, with the signer's bytes unsorted.
  EXPECT_EQ(Param(Decode(encoded), CMSG_ENCODED_SIGNER), Cms::Encode(SomeSigner()));
  EXPECT_FAILS(CRYPT_E_INVALID_INDEX, Param(handle, CMSG_ENCODED_SIGNER, 1));
  EXPECT_LAST_ERROR(CRYPT_E_MSG_ERROR, CryptMsgUpdate(handle.get(), encoded.data(), 1, TRUE));
}

TEST(MessageHandle, CopiesASignerWithItsBytesAndItsDigestAlgorithm) {
  const Bytes record = Param(Decode(StreamedMessage()), CMSG_CMS_SIGNER_INFO_PARAM);
  const CryptMsgHandle target = Decode(Cms::Encode(Cms::SignedData()));
  // The handle that gave the record was a temporary and is gone by now, so the record must hold
  // whatever it points to.
  Check(CryptMsgControl(target.get(), 0, CMSG_CTRL_ADD_CMS_SIGNER_INFO, record.data()));

  const Bytes encoded = Param(target, CMSG_ENCODED_MESSAGE);
  const Cms::SignedData result = Cms::ParseSignedData(encoded);
  EXPECT_EQ(result.signers, std::vector<Bytes>{Cms::Encode(SomeSigner())});
  // The source listed no digest algorithm, so this one can only come from the signer.
  EXPECT_EQ(result.digestAlgorithms.at(0).oid, "1.3.14.3.2.26");
  EXPECT_EQ(result.version, 3u);
}

TEST(MessageHandle, RefusesEveryTruncation) {
  const Bytes message = StreamedMessage();
  for (DWORD size = 0; size < message.size(); ++size) {
    EXPECT_FAILS(CRYPT_E_ASN1_EOD, Decode(ByteView(message).first(size))) << size;
    // The count must be -1, since 0 would pass for a message without signers.
    EXPECT_EQ(CryptGetMessageSignerCount(kAsnEncoding, message.data(), size), -1);
  }
}

}  // namespace
}  // namespace Dedidav
