// Asking an authority for a stamp (RFC 3161, 2.4 and 3.4).
#include "nvstamp/token.h"
#include "ossl/ossl.h"
#include "signing/digest.h"
#include "system/http.h"

namespace Dedidav::PKI::TSP::Client {
namespace {

constexpr WStringView kAddressSeparator = WIDE("::::");
constexpr std::size_t kMaxReplySize = 1 << 20;
constexpr std::size_t kNonceSize = 16;
constexpr int kGranted = 0;
constexpr int kGrantedWithChanges = 1;

Bytes NewNonce() {
  Bytes nonce(kNonceSize);
  Ossl::FillRandom(nonce);
  // Fifteen of the sixteen bytes stay random. The result includes tag and length, 02 10 01 and so
  // on, because the token's nonce is kept encoded as well and the two are compared as they are.
  nonce.front() = 1;  // keeps the INTEGER positive and its encoding minimal
  return Der::Encode(Der::kInteger, nonce);
}

// TimeStampReq ::= SEQUENCE { version INTEGER { v1(1) }, messageImprint, nonce, certReq BOOLEAN }
Bytes EncodeRequest(const std::string& digestOid, ByteView digest, ByteView nonce) {
  using namespace Der;
  const Bytes imprint = Sequence({Sequence({Oid(digestOid), Null()}), Octets(digest)});
  // The final `true` asks the authority to include its certificate. RequestFrom looks for it only
  // in what the token carries, and refuses a stamp without it.
  return Sequence({Integer(1), imprint, nonce, Boolean(true)});
}

// TimeStampResp ::= SEQUENCE { status SEQUENCE { status INTEGER, ... }, timeStampToken OPTIONAL }
ByteView TokenIn(ByteView reply) {
  Der::Reader fields = Der::Reader(reply).Enter();
  // Only the first INTEGER of the status is read; any text or failure details after it are passed
  // over.
  const std::int64_t status = fields.Enter().ReadInteger();
  Require(status == kGranted || status == kGrantedWithChanges, TRUST_E_TIME_STAMP);
  return fields.Read(Der::kSequence).encoded;
}

Bytes RequestFrom(const std::string& address, const std::string& digestOid, ByteView digest) {
  const Bytes nonce = NewNonce();
  // Outside the Guard, so that a failed connection keeps its own error code, while a faulty reply
  // becomes TRUST_E_TIME_STAMP.
  const Bytes reply = Platform::HttpPost(address, "application/timestamp-query",
                                         EncodeRequest(digestOid, digest, nonce), {kMaxReplySize});
  ByteView encoded;
  const HRESULT result = Guard([&] {
    encoded = TokenIn(reply);
    const Token token(encoded);
    // Ties the reply to this request: a stamp with another nonce, algorithm or digest is refused,
    // even if well signed.
    Require(token.nonce() == nonce && token.info().digestOid == digestOid &&
                Equal(token.info().digest, digest),
            TRUST_E_TIME_STAMP);
    token.VerifySignature(token.Carried().get());
    // Kept, it would make a signature that every verifier refuses until that time.
    RequireNotAhead(token.info());
  });
  Require(result == S_OK, TRUST_E_TIME_STAMP);
  // `encoded` only points into `reply`, which ends with this function, hence the copy.
  return ToBytes(encoded);
}

}  // namespace

Bytes RequestStamp(WStringView addresses, LPCSTR digestOid, ByteView digest) {
  const std::string oid = Signing::TrueDigestOid(digestOid);
  // Remains the result when the list is empty or holds nothing but separators.
  HRESULT failure = E_INVALIDARG;
  while (!addresses.empty()) {
    const WStringView address = addresses.substr(0, addresses.find(kAddressSeparator));
    // For "a::::b" the first round removes five characters and leaves "b". The last address has no
    // separator after it, and the minimum keeps the removal within the text.
    addresses.remove_prefix(std::min(addresses.size(), address.size() + kAddressSeparator.size()));
    if (address.empty()) continue;
    Bytes token;
    failure = Guard([&] { token = RequestFrom(ToNarrow(address), oid, digest); });
    if (failure == S_OK) return token;
  }
  Throw(failure);
}

}  // namespace Dedidav::PKI::TSP::Client
