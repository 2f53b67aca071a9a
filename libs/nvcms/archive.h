// Archive stamps, as archive-time-stamp-v3 (ETSI EN 319 122-1, 5.5.2 and 5.5.3). Unlike the earlier
// versions it lists what it covers, so that a co-signer's certificates can join the message later,
// and it needs only a digest of the content.
#pragma once

#include "base/text.h"
#include "nvcms/signed_content.h"

namespace Dedidav::Cades {

// A stamp on the content, the signer as it stands, and the message's certificates and CRLs.
// `store` has validation data for the stamp's authority.
Bytes NewArchiveStamp(const Cms::SignerInfo& signer, const Cms::SignedData& message,
                      const SignedContent& content, WStringView addresses, HCERTSTORE store);

// False when the content is known only by another digest than a stamp needs.
bool CanCheckArchiveStamps(const Cms::SignerInfo& signer, const SignedContent& content);

// All must be good, and one must cover all of the X Long attributes. Asks no server.
void CheckArchiveStamps(const Cms::SignerInfo& signer, const Cms::SignedData& message,
                        const SignedContent& content, HCERTSTORE store);

}  // namespace Dedidav::Cades
