// Raising signatures to a higher form.
#pragma once

#include "base/text.h"
#include "nvcms/form.h"
#include "nvcms/signed_content.h"

namespace Dedidav::Cades {

struct Target {
  Form form;
  WStringView stampAddresses;
};

// Adds what a signer of `message`, whose certificate is given, lacks of the target form. The
// archive form gets a further stamp each time, which is how an archive is renewed.
void Enhance(Cms::SignerInfo& signer, PCCERT_CONTEXT certificate, const Cms::SignedData& message,
             const SignedContent& content, const Target& target);

// Does so for every signer, or changes nothing. A signature that does not verify is refused, and so
// is detached content that is not the signed one. Without it, each signer's signed digest is used.
void EnhanceAll(Cms::SignedData& message, const std::optional<Cms::Content>& detachedContent,
                const Target& target);

}  // namespace Dedidav::Cades
