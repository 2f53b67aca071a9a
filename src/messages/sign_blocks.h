// The parameter blocks with which the message library signs, each class together with everything
// that its block points to. They hold for as long as the signer does not change.
#pragma once

#include <optional>

#include "messages/hashed_data.h"
#include "messages/signer.h"
#include "nvcms/nvcms.h"

namespace Dedidav::PKI::CAdES {

// What kind of signature to make.
class CadesBlock {
 public:
  // To enhance signatures.
  CadesBlock(DWORD type, const WString& tsaAddress);

  // To make one.
  CadesBlock(DWORD type, const CPPCadesNVSignerObject& signer);

  CadesBlock(const CadesBlock&) = delete;
  CadesBlock& operator=(const CadesBlock&) = delete;

  const CadesSignParams* get() const { return &params_; }

 private:
  void UseTsa(WString addresses);

  ATL2::CCertContext certificate_;
  WString tsaAddresses_;
  CadesTsaParams tsa_{};
  CadesSignExtraParams extra_{};
  CadesSignParams params_{};
};

// For a signature that the library returns in an encoded message.
class SignBlock {
 public:
  // The hash is made with `hashAlgorithm` where a page gave one, else with the algorithm that the
  // signer's key takes.
  SignBlock(const CPPCadesNVSignerObject& signer, DWORD type,
            std::optional<HashAlgorithm> hashAlgorithm, DWORD flags);

  const CadesSignMessageParams* get() const { return &params_; }

 private:
  CryptAttributes signedAttributes_;
  CryptAttributes unsignedAttributes_;
  std::vector<ATL2::CCertContext> included_;
  std::vector<PCCERT_CONTEXT> includedContexts_;
  std::string hashOid_;
  std::optional<CadesBlock> cades_;
  CRYPT_SIGN_MESSAGE_PARA message_{};
  CadesSignMessageParams params_{};
};

// For a signature that the library adds to a decoded message.
class CoSignBlock {
 public:
  CoSignBlock(const CPPCadesNVSignerObject& signer, DWORD type);

  const CadesCosignParams* get() const { return &params_; }

 private:
  std::string hashOid_;
  CCryptProv provider_;
  CryptAttributes signedAttributes_;
  CryptAttributes unsignedAttributes_;
  std::optional<CadesBlock> cades_;
  CMSG_SIGNER_ENCODE_INFO signer_{};
  CadesCosignParams params_{};
};

}  // namespace Dedidav::PKI::CAdES
