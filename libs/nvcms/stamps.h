// The time stamps in a signer's attributes. A stamp that is to be verified without a network
// carries its authority's validation data in attributes of its own (RFC 5126, 6.3.3).
#pragma once

#include "base/text.h"
#include "base/trust.h"
#include "cms/signed_data.h"

namespace Dedidav::Cades {

// RFC 5126, 6.3.5: the signature, its stamps and the references.
Bytes CoveredByCadesCStamp(const Cms::SignerInfo& signer);

Bytes RequestStampOver(ByteView data, const std::string& digestOid, WStringView addresses);

// These throw TRUST_E_TIME_STAMP for a stamp that is malformed.
Cms::SignerInfo SignerOfStamp(ByteView token);
std::string DigestOfStamp(ByteView token);

Bytes WithSigner(ByteView token, const Cms::SignerInfo& signer);

// When the authority's chain is judged, and by what.
enum class Judged {
  kNow,
  kAtItsTime,
  kAtItsTimeOffline,
};

// The time at which `data` is proved to have existed. A stamp that proves nothing throws why.
// `store` has further validation data.
FILETIME CheckStamp(ByteView token, ByteView data, Judged judged, HCERTSTORE store);

// Checks the stamp and gives it with all that a later check without a network needs.
Bytes WithValidationData(ByteView token, ByteView data, HCERTSTORE store);

// The earliest time that the stamps on the signature prove, if there are any. All must be good.
std::optional<FILETIME> CheckSignatureStamps(const Cms::SignerInfo& signer, Judged judged,
                                             HCERTSTORE store);

// A signature cannot have been made after the stamp that proves it existed, nor, without one, after
// the verifier's clock: its signing time, if it has one, lies no further beyond `stampTime` (or the
// clock) than the allowance for clock skew. Else TRUST_E_TIME_STAMP.
void RequireSignedInTime(const Cms::SignerInfo& signer, const std::optional<FILETIME>& stampTime);

// The same for a signature that is about to be enhanced, by what its stamps state: none of them,
// nor its signing time, may lie ahead as verification would find.
void RequireStatedTimesPast(const Cms::SignerInfo& signer);

}  // namespace Dedidav::Cades
