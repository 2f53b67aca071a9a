// A signed message that a page or a server sends for verification, and the content it may be
// detached from: a choice of type and form, a content piece, then the message.
#include "certificates/certificates.h"
#include "fuzz/fuzz_input.h"
#include "messages/attributes.h"
#include "messages/signed_data.h"
#include "support/encoding.h"

using namespace Dedidav;
using namespace Dedidav::PKI::CAdES;

namespace {

// Takes one message through type detection, verification and reading, without judging the outcome.
// A failed verification does not stop the run: certificates, signers and content are still asked
// for, so the getters also meet a message that was refused. A getter's result decides just whether
// its object is used further.
constexpr DWORD kTypes[] = {kCadesDefaultType, kCadesPlainCms,   kCadesBes,
                            kCadesT,           kCadesXLongType1, kCadesA};

void ReadSigner(const CPPCadesNVSignerObject& signer) {
  std::shared_ptr<CPPCadesNVCertificateObject> certificate;
  std::shared_ptr<CPPCadesNVSignerObject::Attributes> attributes;
  std::shared_ptr<EncodedBlobs> blobs;
  std::shared_ptr<CPPCadesSignatureStatusObject> status;
  CDateTime time;
  bool valid = false;
  signer.get_Certificate(&certificate);
  signer.get_AuthenticatedAttributes2(&attributes);
  // Goes into the same variable as the list before it, so this call may meet a pointer that is
  // already set.
  signer.get_UnauthenticatedAttributes(&attributes);
  signer.get_CRLs(&blobs);
  signer.get_OCSPResponses(&blobs);
  if (signer.get_SignatureStatus(&status) == S_OK) status->get_IsValid(&valid);
  signer.get_SigningTime(&time);
  signer.get_SignatureTimeStampTime(&time);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteView input{data, size};
  const BYTE choice = Fuzz::TakeByte(input);
  // The top bit counts here too: 0x81 is 129, whose remainder by 6 is 3, so it means kCadesT with
  // detached content.
  const DWORD type = kTypes[choice % std::size(kTypes)];
  const bool detached = choice & 0x80;
  const std::vector<ByteView> pieces = Fuzz::Pieces(input, 2);

  DWORD found = 0;
  CPPCadesNVSignedDataObject::GetMsgType(Fuzz::NarrowText(pieces[1]), &found);

  CPPCadesNVSignedDataObject message;
  if (detached) {
    // Set before the content, and both before VerifyCades; Base64 carries any bytes through a text
    // property.
    message.put_ContentEncoding(ContentEncoding::kBase64);
    message.put_Content(EncodeBase64(pieces[0]));
  }
  message.VerifyCades(pieces[1], type, detached);

  std::shared_ptr<CPPCadesNVCertificatesObject> certificates;
  int count = 0;
  if (message.get_Certificates(&certificates) == S_OK) certificates->get_Count(&count);
  std::shared_ptr<Signers> signers;
  if (message.get_Signers(&signers) == S_OK && signers->get_Count(&count) == S_OK) {
    // Items are numbered from 1.
    for (int index = 1; index <= count; ++index) {
      std::shared_ptr<CPPCadesNVSignerObject> signer;
      if (signers->get_Item(index, &signer) == S_OK) ReadSigner(*signer);
    }
  }
  std::string content;
  message.get_Content(&content);
  return 0;
}
