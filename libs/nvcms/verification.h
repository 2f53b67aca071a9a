// Verifying one signer.
#pragma once

#include "nvcms/form.h"
#include "nvcms/signed_content.h"

namespace Dedidav::Cades {

struct Demand {
  Form form;                   // the least that the signature must be
  HCERTSTORE additionalStore;  // may be null
};

// A time is there once the check that vouches for it has passed, whatever fails later.
struct Verdict {
  HRESULT status = E_FAIL;
  std::optional<FILETIME> signingTime;
  std::optional<FILETIME> stampTime;
};

// Checks all that the signature has, not only what is demanded. Throws when it cannot be examined:
// the signer is missing or malformed, or an algorithm is unknown.
Verdict Verify(const Cms::SignedData& message, DWORD signerIndex, const SignedContent& content,
               const Demand& demand);

}  // namespace Dedidav::Cades
