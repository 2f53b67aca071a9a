// The signed-data object: signing the content or a hash.

#include "base/call_budget.h"
#include "messages/hashed_data.h"
#include "messages/sign_blocks.h"
#include "messages/signed_data.h"

namespace Dedidav::PKI::CAdES {
namespace {

// `sign(params, hash, &message)` is the library's call.
template <class Sign>
CadesBlobHolder SignOverHash(CPPCadesNVHashedDataObject& hashed, CPPCadesNVSignerObject& signer,
                             DWORD type, Sign sign) {
  // The key comes before the block, so a failure to acquire it is reported ahead of any fault in
  // the attributes, certificates or type.
  signer.AcquirePrivateKey();
  // The block must name the algorithm that made the hash, not the one that the signer's key would
  // choose. The flags are 0, since there is no content here to display.
  const SignBlock block(signer, type, hashed.algorithm(), 0);
  CBlob hash;
  CheckHr(hashed.GetHashValue(&hash));
  CadesBlobHolder message;
  Check(sign(block.get(), hash, message.put()));
  return message;
}

}  // namespace

HRESULT CPPCadesNVSignedDataObject::Sign(const SignerPtr& signer, bool detached,
                                         EncodingType encoding, std::string* message) {
  return SignCades(signer, kCadesDefaultType, detached, encoding, message);
}

HRESULT CPPCadesNVSignedDataObject::SignCades(const SignerPtr& signer, DWORD type, bool detached,
                                              EncodingType encoding, std::string* message) {
  return Guard([&] {
    // This is checked before anything is signed, because MessageAs runs after Hold and would give
    // Base64 for any value but kBinary.
    Require(IsKnown(encoding), E_INVALIDARG);
    CreditRead(content_.bytes.size());  // the content that an earlier call gave is read by this one
    signer->AcquirePrivateKey();
    const SignBlock block(*signer, type, std::nullopt, displayFlags_);
    // The library takes the content as an array of pieces; here it is always one piece, even when
    // empty.
    const BYTE* contents[] = {content_.bytes.data()};
    DWORD sizes[] = {Size(content_.bytes)};
    CadesBlobHolder made;
    Check(CadesSignMessage(block.get(), detached, 1, contents, sizes, made.put()));
    // Hold is reached only after the library has succeeded, so a failed signing leaves the earlier
    // message in place.
    Hold(EncodedMessage(std::move(made)), detached);
    *message = MessageAs(encoding);
  });
}

HRESULT CPPCadesNVSignedDataObject::SignHash(const HashedDataPtr& hashed, const SignerPtr& signer,
                                             DWORD type, EncodingType encoding,
                                             std::string* message) {
  return Guard([&] {
    Require(IsKnown(encoding), E_INVALIDARG);
    const auto sign = [](auto* params, const CBlob& hash, CRYPT_DATA_BLOB** made) {
      // The library sees only a hash, so the type of the hashed content is given separately, as
      // plain data.
      return CadesSignHash(params, hash.pbData(), hash.cbData(), szOID_RSA_data, made);
    };
    Hold(EncodedMessage(SignOverHash(*hashed, *signer, type, sign)), detached_);
    *message = MessageAs(encoding);
  });
}

HRESULT CPPCadesNVSignedDataObject::CoSignHash(const HashedDataPtr& hashed, const SignerPtr& signer,
                                               DWORD type, EncodingType encoding,
                                               std::string* message) {
  return Guard([&] {
    const ByteView held = message_.bytes();
    // CheckHasMessage is not used here: a detached message is accepted without its content,
    // because the given hash takes the content's place.
    Require(!held.empty(), TRUST_E_NOSIGNATURE);
    Require(IsKnown(encoding), E_INVALIDARG);
    const auto sign = [&](auto* params, const CBlob& hash, CRYPT_DATA_BLOB** made) {
      return CadesAddHashSignature(params, held.data(), Size(held), hash.pbData(), hash.cbData(),
                                   made);
    };
    // `held` is a view of the current message's memory. It stays valid while the library reads it,
    // because SignOverHash returns before Hold replaces that message.
    Hold(EncodedMessage(SignOverHash(*hashed, *signer, type, sign)), detached_);
    *message = MessageAs(encoding);
  });
}

std::string CPPCadesNVSignedDataObject::MessageAs(EncodingType encoding) const {
  const ByteView held = message_.bytes();
  // The binary form is the raw bytes in a string, which may contain zeros, so callers must go by
  // its length.
  return encoding == EncodingType::kBinary ? std::string(AsText(held)) : EncodeBase64(held);
}

}  // namespace Dedidav::PKI::CAdES
