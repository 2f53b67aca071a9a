#include "messages/sign_blocks.h"

#include "base/crypt_calls.h"
#include "messages/cades_type.h"
#include "messages/included_certificates.h"

namespace Dedidav::PKI::CAdES {
namespace {

// CRYPT_SIGN_MESSAGE_PARA and CMSG_SIGNER_ENCODE_INFO, CryptoAPI's two blocks for a signer, name
// these fields alike.
template <class Block>
void FillCommonFields(Block& block, std::string& hashOid, CryptAttributes& signedAttributes,
                      CryptAttributes& unsignedAttributes) {
  block.cbSize = sizeof block;
  block.HashAlgorithm.pszObjId = hashOid.data();
  block.cAuthAttr = signedAttributes.count();
  block.rgAuthAttr = signedAttributes.data();
  block.cUnauthAttr = unsignedAttributes.count();
  block.rgUnauthAttr = unsignedAttributes.data();
}

}  // namespace

CadesBlock::CadesBlock(DWORD type, const WString& tsaAddress) {
  params_.size = sizeof params_;
  params_.type = TypeForEnhancing(type);
  if (!tsaAddress.empty()) UseTsa(tsaAddress);
}

CadesBlock::CadesBlock(DWORD type, const CPPCadesNVSignerObject& signer)
    : certificate_(signer.context()),
      extra_{sizeof extra_, signer.checksCertificate() ? kCadesCheckCertificate : 0} {
  params_.size = sizeof params_;
  params_.type = TypeForSigning(type);
  params_.signerCertificate = certificate_.get();
  params_.extra = &extra_;
  if (!signer.tsaAddress().empty())
    UseTsa(signer.tsaAddress() + signer.GetAdditionalTSAAddresses());
}

void CadesBlock::UseTsa(WString addresses) {
  tsaAddresses_ = std::move(addresses);
  tsa_ = {sizeof tsa_, tsaAddresses_.c_str(), nullptr};
  params_.tsa = &tsa_;
}

// Of the faults that a signer can have, a page is told of the first in this order: its
// attributes, the certificates to include (which may need its chain), the hash algorithm and last
// the CAdES type. So each is worked out here, in that order, and only then pointed to.
SignBlock::SignBlock(const CPPCadesNVSignerObject& signer, DWORD type,
                     std::optional<HashAlgorithm> hashAlgorithm, DWORD flags) {
  signedAttributes_ = signer.signedAttributes().GetCryptAttributes();
  unsignedAttributes_ = signer.unsignedAttributes().GetCryptAttributes();
  included_ = GetChainCertificatesToInclude(signer);
  hashOid_ = hashAlgorithm ? HashAlgorithmToOid(*hashAlgorithm) : signer.GetHashAlgorithmOid();
  cades_.emplace(type, signer);

  for (const ATL2::CCertContext& included : included_) includedContexts_.push_back(included.get());
  FillCommonFields(message_, hashOid_, signedAttributes_, unsignedAttributes_);
  message_.dwMsgEncodingType = kAsnEncoding;
  message_.pSigningCert = cades_->get()->signerCertificate;
  message_.cMsgCert = Size(includedContexts_);
  message_.rgpMsgCert = includedContexts_.data();
  message_.dwFlags = flags;
  params_ = {sizeof params_, &message_, cades_->get()};
}

// A co-signer's faults are told in this order: its hash algorithm, its key, its attributes and
// last the CAdES type, so that a signer without a key learns of that whatever type it asked for.
CoSignBlock::CoSignBlock(const CPPCadesNVSignerObject& signer, DWORD type) {
  hashOid_ = signer.GetHashAlgorithmOid();
  provider_ = AcquireCertificatePrivateKey(signer.context().get(), 0, &signer_.dwKeySpec);
  signedAttributes_ = signer.signedAttributes().GetCryptAttributes();
  unsignedAttributes_ = signer.unsignedAttributes().GetCryptAttributes();
  cades_.emplace(type, signer);

  FillCommonFields(signer_, hashOid_, signedAttributes_, unsignedAttributes_);
  signer_.hCryptProv = provider_.get();
  signer_.pCertInfo = cades_->get()->signerCertificate->pCertInfo;
  params_ = {sizeof params_, &signer_, cades_->get()};
}

}  // namespace Dedidav::PKI::CAdES
