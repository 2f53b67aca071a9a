// The library's boundary: checks the callers' blocks and turns them into requests.

#include "nvcms/nvcms.h"

#include <gost_provider.h>

#include <memory>

#include "base/call_budget.h"
#include "crypt32/signed_message.h"
#include "crypt32/signer_records.h"
#include "nvcms/new_signer.h"
#include "nvcms/results.h"
#include "nvcms/validation_data.h"
#include "signing/certificate_key.h"

namespace Dedidav::Cades {
namespace {

using Platform::SignedMessage;

using Signing::Block;
using Signing::Given;

// Only the identifier is taken; the algorithm's parameters are not looked at.
std::string OidOf(const CRYPT_ALGORITHM_IDENTIFIER& algorithm) {
  return &Given(algorithm.pszObjId);
}

// A count of 0 may come with null arrays and gives a content of no pieces, which is still a
// content and not the lack of one. The pieces keep their order, as the digest runs over them one
// after the other.
Cms::Content ContentOf(DWORD count, const BYTE* const contents[], const DWORD sizes[]) {
  Require(count == 0 || (contents != nullptr && sizes != nullptr), E_INVALIDARG);
  Cms::Content content;
  for (DWORD i = 0; i < count; ++i) content.push_back(Platform::InputOf(contents[i], sizes[i]));
  return content;
}

// Signing decodes afresh on each call, since the result is changed by adding signers. The held
// decoding is const and serves verification alone.
Cms::SignedData MessageOf(const BYTE* data, DWORD size) {
  return Cms::ParseSignedData(Platform::InputOf(data, size));
}

// A caller that verifies each signer of one message hands the whole message each time; while it
// holds the message unchanged, one decoding serves every signer, and the work of verifying them
// stays linear in the message.
std::shared_ptr<const Cms::SignedData> HeldMessageOf(const BYTE* data, DWORD size) {
  const ByteView input = Platform::InputOf(data, size);
  std::shared_ptr<const void>* const slot = HeldSlot(input);
  // The slot is untyped, so the type stored below and the one named in this cast must stay the
  // same.
  if (slot != nullptr && *slot) return std::static_pointer_cast<const Cms::SignedData>(*slot);
  auto message = std::make_shared<const Cms::SignedData>(Cms::ParseSignedData(input));
  // The slot is filled only once decoding has succeeded, so a malformed message leaves nothing
  // there for the next call to pick up. With no slot, the message is decoded and lives only as
  // long as the returned pointer.
  if (slot != nullptr) *slot = message;
  return message;
}

// Shared by signing and enhancing. A tsa block is read whatever the form, but from kT on there
// must be at least an address: kCadesT with a null tsa ends in E_INVALIDARG.
Target TargetOf(const CadesSignParams& params) {
  Target target{FormOfType(params.type), {}};
  if (params.tsa != nullptr) target.stampAddresses = &Given(Block(params.tsa).uri);
  // Said now, before the user is asked for a PIN in vain.
  Require(target.form < Form::kT || !target.stampAddresses.empty(), E_INVALIDARG);
  return target;
}

// `Signer` is either of CryptoAPI's blocks for a signer; they name these fields alike.
template <class Signer>
SignerRequest RequestOf(const Signer& signer, const CadesSignParams& params) {
  // The two blocks have different sizes, and each must match its own exactly before its other
  // fields are read.
  Require(signer.cbSize == sizeof signer, E_INVALIDARG);
  const DWORD flags = params.extra == nullptr ? 0 : Block(params.extra).flags;
  // Unknown bits are refused, so a nonzero value below can only mean the check: flags of 0x3 leave
  // 0x1 after the mask and fail, while 0x2 leaves 0 and passes.
  Require((flags & ~kCadesCheckCertificate) == 0, E_INVALIDARG);
  // The provider and keySpec stay 0 here; CadesMsgAddEnhancedSignature fills them in afterwards.
  return {.certificate = &Given(params.signerCertificate),
          .checkCertificate = flags != 0,
          .target = TargetOf(params),
          .digestOid = OidOf(signer.HashAlgorithm),
          .signedAttributes = Platform::AttributesOf({signer.cAuthAttr, signer.rgAuthAttr}),
          .unsignedAttributes = Platform::AttributesOf({signer.cUnauthAttr, signer.rgUnauthAttr})};
}

using AddSigner = void (*)(Cms::SignedData& message, const SignedContent& content,
                           const SignerRequest& request);

// Works on its own message, taken by value, and encodes it only after `add` has returned. The
// caller's encoded input is never written to.
CRYPT_DATA_BLOB* Sign(const CadesSignMessageParams* params, Cms::SignedData message,
                      const SignedContent& content, AddSigner add) {
  const CRYPT_SIGN_MESSAGE_PARA& signer = Given(Block(params).message);
  const SignerRequest request = RequestOf(signer, Block(params->cades));
  // These fields ask for things that the steps below do not do, such as adding CRLs, so a block
  // that sets them is refused before anything is signed.
  Require((signer.dwFlags & ~CMSG_DISPLAY_DATA_FLAGS) == 0 && signer.dwInnerContentType == 0 &&
              signer.cMsgCrl == 0,
          E_INVALIDARG);
  // The certificates go in by their encoding, so one that the message already holds, or that the
  // caller lists twice, is not added again.
  for (const PCCERT_CONTEXT certificate : std::span(signer.rgpMsgCert, signer.cMsgCert)) {
    AddIfAbsent(message.certificates, Signing::EncodingOf(&Given(certificate)));
  }
  add(message, content, request);
  return new BlobResult(Cms::Encode(message));
}

// The caller's HashAlgorithm serves twice: it names the digest here and becomes the signer's
// digestOid in RequestOf, so the two agree. A 20-byte hash under an algorithm of 32 bytes gives
// NTE_BAD_HASH before any signing.
CRYPT_DATA_BLOB* SignHash(const CadesSignMessageParams* params, Cms::SignedData message,
                          const BYTE* hash, DWORD size) {
  const std::string digestOid = OidOf(Given(Block(params).message).HashAlgorithm);
  return Sign(params, std::move(message), SignedContent(digestOid, Platform::InputOf(hash, size)),
              AddDigestSigner);
}

Verdict VerifyAsAsked(const CadesVerifyMessageParams* params, const Cms::SignedData& message,
                      DWORD signerIndex, const SignedContent& content) {
  const CRYPT_VERIFY_MESSAGE_PARA& general = Given(Block(params).message);
  // A provider or a certificate callback of the caller's would have no effect on the verification
  // below, so neither is accepted.
  Require(general.hCryptProv == 0 && general.pfnGetSignerCertificate == nullptr, E_INVALIDARG);
  const CadesVerificationParams& cades = Block(params->cades);
  return Verify(message, signerIndex, content, {FormOfType(cades.type), cades.additionalStore});
}

// The reference points into the open message, so it must not be used after the handle is closed or
// the signers change.
const Cms::SignerInfo& SignerOf(HCRYPTMSG message, DWORD index) {
  return SignedMessage::From(message).signer(index);
}

// The emptiness test comes before the assignment, so CRYPT_E_NOT_FOUND leaves the caller's pointer
// as it was.
void HandOut(std::vector<Bytes> items, CadesBlobArray*& out) {
  Require(!items.empty(), CRYPT_E_NOT_FOUND);
  out = new ArrayResult(std::move(items));
}

BOOL GetStamps(HCRYPTMSG message, DWORD signerIndex, const char* type, CadesBlobArray** out) {
  return GuardApi([&] {
    const Cms::SignerInfo& signer = SignerOf(message, signerIndex);
    std::vector<Bytes> tokens;
    for (const ByteView token : Cms::ValuesOf(signer.unsignedAttributes, type)) {
      // The values are views into the signer's attributes. They are copied so that the array can
      // outlive the message handle.
      tokens.push_back(ToBytes(token));
    }
    HandOut(std::move(tokens), Given(out));
  });
}

}  // namespace
}  // namespace Dedidav::Cades

using namespace Dedidav;
using namespace Dedidav::Cades;

BOOL CadesSignMessage(const CadesSignMessageParams* params, BOOL detached, DWORD count,
                      const BYTE* const contents[], const DWORD sizes[],
                      CRYPT_DATA_BLOB** signedMessage) {
  return GuardApi([&] {
    // The out pointer is resolved before the work and written at the very end, so a failed call
    // does not change it. The other functions here follow the same order.
    CRYPT_DATA_BLOB*& out = Given(signedMessage);
    const Cms::Content content = ContentOf(count, contents, sizes);
    Cms::SignedData message;
    // Detached or not, the digest is made from `content`; the flag decides only whether the
    // message carries it.
    if (!detached) message.content = content;
    out = Sign(params, std::move(message), SignedContent(content), AddNewSigner);
  });
}

BOOL CadesSignHash(const CadesSignMessageParams* params, const BYTE* hash, DWORD hashSize,
                   LPCSTR contentType, CRYPT_DATA_BLOB** signedMessage) {
  return GuardApi([&] {
    CRYPT_DATA_BLOB*& out = Given(signedMessage);
    Cms::SignedData message;
    // The message gets a content type but no content, so whoever verifies the result has to supply
    // the content or its digest.
    message.contentType = &Given(contentType);
    out = SignHash(params, std::move(message), hash, hashSize);
  });
}

BOOL CadesAddHashSignature(const CadesSignMessageParams* params, const BYTE* message,
                           DWORD messageSize, const BYTE* hash, DWORD hashSize,
                           CRYPT_DATA_BLOB** signedMessage) {
  return GuardApi([&] {
    CRYPT_DATA_BLOB*& out = Given(signedMessage);
    out = SignHash(params, MessageOf(message, messageSize), hash, hashSize);
  });
}

BOOL CadesMsgAddEnhancedSignature(HCRYPTMSG message, const CadesCosignParams* params) {
  return GuardApi([&] {
    const CMSG_SIGNER_ENCODE_INFO& signer = Given(Block(params).signer);
    SignerRequest request = RequestOf(signer, Block(params->cades));
    // Only this kind of block can name the key's provider. Zeros here leave the choice to the
    // certificate's link.
    request.provider = signer.hCryptProv;
    request.keySpec = signer.dwKeySpec;
    SignedMessage& decoded = SignedMessage::From(message);
    const std::optional<Cms::Content> content = decoded.content();
    Require(content.has_value(), TRUST_E_NOSIGNATURE);
    // The signer is added to the open message itself, so later calls on the same handle see it.
    AddCoSigner(decoded.data(), SignedContent(*content), request);
  });
}

// Takes only the target from the params; the signer's certificate and the extra block are not
// read. Missing content is not refused here but passed on to EnhanceAll as an empty optional.
BOOL CadesMsgEnhanceSignatureAll(HCRYPTMSG message, const CadesSignParams* params) {
  return GuardApi([&] {
    SignedMessage& decoded = SignedMessage::From(message);
    EnhanceAll(decoded.data(), decoded.content(), TargetOf(Block(params)));
  });
}

BOOL CadesVerifyMessage(const CadesVerifyMessageParams* params, DWORD signerIndex,
                        const BYTE* message, DWORD messageSize, CRYPT_DATA_BLOB** content,
                        CadesVerificationInfo** info) {
  return GuardApi([&] {
    CadesVerificationInfo*& out = Given(info);
    const std::shared_ptr<const Cms::SignedData> held = HeldMessageOf(message, messageSize);
    const Cms::SignedData& data = *held;
    // A detached message stops here with CRYPT_E_MSG_ERROR; it belongs in
    // CadesVerifyDetachedMessage or CadesVerifyHash.
    Require(data.content.has_value(), CRYPT_E_MSG_ERROR);
    // The holder frees the result if making the content blob fails, so the caller gets both
    // outputs or neither.
    CadesVerificationInfoHolder result(new VerificationResult(
        VerifyAsAsked(params, data, signerIndex, SignedContent(*data.content))));
    // The content is handed out for a bad signature too, so a caller must look at the status
    // before relying on it.
    if (content != nullptr) *content = new BlobResult(Cms::Join(*data.content));
    out = result.release();
  });
}

BOOL CadesVerifyDetachedMessage(const CadesVerifyMessageParams* params, DWORD signerIndex,
                                const BYTE* message, DWORD messageSize, DWORD count,
                                const BYTE* const contents[], const DWORD sizes[],
                                CadesVerificationInfo** info) {
  return GuardApi([&] {
    CadesVerificationInfo*& out = Given(info);
    // Only the pieces given by the caller are verified against; content inside the message is not
    // consulted here.
    const SignedContent content(ContentOf(count, contents, sizes));
    out = new VerificationResult(
        VerifyAsAsked(params, *HeldMessageOf(message, messageSize), signerIndex, content));
  });
}

BOOL CadesVerifyHash(const CadesVerifyMessageParams* params, DWORD signerIndex, const BYTE* message,
                     DWORD messageSize, const BYTE* hash, DWORD hashSize,
                     const CRYPT_ALGORITHM_IDENTIFIER* hashAlgorithm,
                     CadesVerificationInfo** info) {
  return GuardApi([&] {
    CadesVerificationInfo*& out = Given(info);
    // This content knows a single digest. Asking it for one of another algorithm gives
    // CRYPT_E_HASH_VALUE, as there is nothing to compute it from.
    const SignedContent content(OidOf(Given(hashAlgorithm)), Platform::InputOf(hash, hashSize));
    out = new VerificationResult(
        VerifyAsAsked(params, *HeldMessageOf(message, messageSize), signerIndex, content));
  });
}

// Forms are ordered, so this asks for "at least": an XLongType1 signature is also of type kCadesT.
BOOL CadesMsgIsType(HCRYPTMSG message, DWORD signerIndex, DWORD type, BOOL* result) {
  return GuardApi(
      [&] { Given(result) = FormOf(SignerOf(message, signerIndex)) >= FormOfType(type); });
}

BOOL CadesMsgGetCertificateValues(HCRYPTMSG message, DWORD signerIndex,
                                  CadesBlobArray** certificates) {
  return GuardApi([&] {
    HandOut(ReadValues(SignerOf(message, signerIndex)).certificates, Given(certificates));
  });
}

BOOL CadesMsgGetRevocationValues(HCRYPTMSG message, DWORD signerIndex, CadesBlobArray** crls,
                                 CadesBlobArray** ocspResponses) {
  return GuardApi([&] {
    Require(crls != nullptr && ocspResponses != nullptr, E_INVALIDARG);
    ValidationData values = ReadValues(SignerOf(message, signerIndex));
    // One empty kind is no error: two CRLs and no OCSP response give arrays with counts 2 and 0.
    // Only when both are empty is the answer CRYPT_E_NOT_FOUND.
    Require(!values.crls.empty() || !values.ocspResponses.empty(), CRYPT_E_NOT_FOUND);
    // Held until the second array exists, so a failure there frees this one and neither pointer is
    // written.
    CadesBlobArrayHolder first(new ArrayResult(std::move(values.crls)));
    *ocspResponses = new ArrayResult(std::move(values.ocspResponses));
    *crls = first.release();
  });
}

BOOL CadesMsgGetSignatureTimestamps(HCRYPTMSG message, DWORD signerIndex, CadesBlobArray** tokens) {
  return GetStamps(message, signerIndex, kSignatureStampOid, tokens);
}

BOOL CadesMsgGetCadesCTimestamps(HCRYPTMSG message, DWORD signerIndex, CadesBlobArray** tokens) {
  return GetStamps(message, signerIndex, kCadesCStampOid, tokens);
}

// The two unnamed arguments are ignored.
BOOL CadesMsgGetArchiveTimestamps(HCRYPTMSG message, DWORD signerIndex, DWORD, DWORD,
                                  CadesBlobArray** tokens) {
  return GetStamps(message, signerIndex, kArchiveStampOid, tokens);
}

// The C block has no virtual destructor, so the cast back is what frees the owned bytes. Only
// blobs handed out by this library may come here.
BOOL CadesFreeBlob(CRYPT_DATA_BLOB* blob) {
  delete static_cast<BlobResult*>(blob);
  return TRUE;
}

// Frees the items along with the array; a single blob from it must not go to CadesFreeBlob.
BOOL CadesFreeBlobArray(CadesBlobArray* array) {
  delete static_cast<ArrayResult*>(array);
  return TRUE;
}

// The two time pointers point into this object and end with it.
BOOL CadesFreeVerificationInfo(CadesVerificationInfo* info) {
  delete static_cast<VerificationResult*>(info);
  return TRUE;
}
