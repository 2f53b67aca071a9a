// Making a signature.
#pragma once

#include "nvcms/enhancement.h"

namespace Dedidav::Cades {

struct SignerRequest {
  PCCERT_CONTEXT certificate;
  bool checkCertificate;  // refuse one whose chain is not good now
  Target target;
  std::string digestOid;
  Cms::Attributes signedAttributes;
  Cms::Attributes unsignedAttributes;
  HCRYPTPROV provider = 0;  // of the private key; 0 follows the certificate's link
  DWORD keySpec = 0;
};

// Signs the content and appends the signer, or changes nothing.
void AddNewSigner(Cms::SignedData& message, const SignedContent& content,
                  const SignerRequest& request);

// The same for a message that has signers. Content that is not what the first of them signed gives
// CRYPT_E_HASH_VALUE.
void AddCoSigner(Cms::SignedData& message, const SignedContent& content,
                 const SignerRequest& request);

// The same over a ready digest, which gives CRYPT_E_HASH_VALUE when it is not that of the content
// that the message holds, or not what a signer there with the same digest algorithm signed.
void AddDigestSigner(Cms::SignedData& message, const SignedContent& digest,
                     const SignerRequest& request);

}  // namespace Dedidav::Cades
