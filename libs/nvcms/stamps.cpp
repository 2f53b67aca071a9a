/*
 * Requests, reads and verifies the time stamps held in a signer's unsigned attributes. CheckStamp,
 * WithValidationData and CheckSignatureStamps reach the verifier through RequireGood, which
 * gathers the evidence and throws on a bad verdict. RequireStatedTimesPast only compares the times
 * that stamps state and verifies no stamp's signature.
 */
#include "nvcms/stamps.h"

#include "base/file_time.h"
#include "nvcms/form.h"
#include "nvcms/validation_data.h"
#include "nvstamp/nvstamp.h"
#include "signing/digest.h"
#include "signing/evidence.h"

namespace Dedidav::Cades {
namespace {

namespace Client = PKI::TSP::Client;

// The reader's own code would suggest that the signature is malformed, not its stamp.
template <class Read>
auto FromStamp(Read&& read) {
  try {
    return read();
  } catch (const CAtlException&) {
    Throw(TRUST_E_TIME_STAMP);
  }
}

// The chain is judged with the values that the stamp carries itself joined to the caller's store.
// A failing verdict is thrown with its own status, so that callers receive only good ones.
Client::StampVerdict RequireGood(ByteView token, ByteView data, Judged judged, HCERTSTORE store) {
  const StoreHandle own = StoreOf(FromStamp([&] { return ReadValues(SignerOfStamp(token)); }));
  const StoreHandle all = Signing::JoinStores({own.get(), store});
  TrustQuery trust;
  trust.store = all.get();
  trust.offline = judged == Judged::kAtItsTimeOffline;
  // For kNow the time stays unset. Otherwise it is read from the token before its signature has
  // been checked, and counts only because VerifyStamp must then accept that same token.
  if (judged != Judged::kNow) trust.time = FromStamp([&] { return Client::ReadStamp(token).time; });
  Client::StampVerdict verdict = Client::VerifyStamp(token, data, trust);
  CheckHr(verdict.status);
  return verdict;
}

// With 10:05 known, 10:02 replaces it and 10:07 does not; with nothing known, the new time wins.
FILETIME Earliest(const std::optional<FILETIME>& known, const FILETIME& time) {
  return known && FromFileTime(*known) <= FromFileTime(time) ? *known : time;
}

}  // namespace

// Each attribute counts with its type and its values, but without its own tag and length.
Bytes CoveredByCadesCStamp(const Cms::SignerInfo& signer) {
  // The signature comes first, then the attributes grouped by type in the order of this list, not
  // in the order of the message. Another order would give another digest, and stamps already made
  // would no longer match.
  Bytes covered = signer.signature;
  for (const char* type :
       {kSignatureStampOid, kCertificateReferencesOid, kRevocationReferencesOid}) {
    for (const Cms::Attribute& attribute : signer.unsignedAttributes) {
      if (attribute.type != type) continue;
      const Bytes encoded = Cms::Encode(attribute);
      Append(covered, Der::Reader(encoded).Read().content);
    }
  }
  return covered;
}

Bytes RequestStampOver(ByteView data, const std::string& digestOid, WStringView addresses) {
  return Client::RequestStamp(addresses, digestOid.c_str(), Signing::Digest(digestOid, data));
}

Cms::SignerInfo SignerOfStamp(ByteView token) {
  return FromStamp([&] { return Cms::SignerAt(Cms::ParseSignedData(token), 0); });
}

std::string DigestOfStamp(ByteView token) {
  return FromStamp([&] { return Client::ReadStamp(token).digestOid; });
}

Bytes WithSigner(ByteView token, const Cms::SignerInfo& signer) {
  Cms::SignedData message = Cms::ParseSignedData(token);
  // Only the unsigned attributes of the signer may differ here: its signature does not cover them,
  // so the stamp stays valid with values added.
  message.signers.at(0) = Cms::Encode(signer);
  return Cms::Encode(message);
}

FILETIME CheckStamp(ByteView token, ByteView data, Judged judged, HCERTSTORE store) {
  return RequireGood(token, data, judged, store).time;
}

Bytes WithValidationData(ByteView token, ByteView data, HCERTSTORE store) {
  // Not the offline mode: the network may still supply the evidence that a later offline check
  // will find in the stamp.
  const ChainHandle chain = RequireGood(token, data, Judged::kAtItsTime, store).chain;
  Cms::SignerInfo signer = SignerOfStamp(token);
  WriteValues(DataOf(chain.get()), signer);
  return WithSigner(token, signer);
}

std::optional<FILETIME> CheckSignatureStamps(const Cms::SignerInfo& signer, Judged judged,
                                             HCERTSTORE store) {
  std::optional<FILETIME> earliest;
  for (const ByteView token : Cms::ValuesOf(signer.unsignedAttributes, kSignatureStampOid)) {
    // No stamp is skipped once a time is known, so a single bad one makes the whole call throw.
    earliest = Earliest(earliest, CheckStamp(token, signer.signature, judged, store));
  }
  return earliest;
}

void RequireSignedInTime(const Cms::SignerInfo& signer, const std::optional<FILETIME>& stampTime) {
  const std::optional<FILETIME> signingTime = SigningTimeOf(signer.signedAttributes);
  if (!signingTime) return;
  // With a stamp of 12:00 and an allowance of five minutes, a signing time of 12:04 passes and one
  // of 12:06 throws.
  Client::RequireNotLater(*signingTime, stampTime ? FromFileTime(*stampTime) : CurrentTime());
}

void RequireStatedTimesPast(const Cms::SignerInfo& signer) {
  std::optional<FILETIME> signatureStamped;
  for (const char* type : {kSignatureStampOid, kCadesCStampOid, kArchiveStampOid}) {
    for (const ByteView token : Cms::ValuesOf(signer.unsignedAttributes, type)) {
      const Client::StampInfo info = FromStamp([&] { return Client::ReadStamp(token); });
      Client::RequireNotAhead(info);
      // The later kinds of stamp must not lie ahead of the clock either, but they do not bound the
      // signing time.
      if (std::string_view(type) == kSignatureStampOid)
        signatureStamped = Earliest(signatureStamped, info.time);
    }
  }
  RequireSignedInTime(signer, signatureStamped);
}

}  // namespace Dedidav::Cades
