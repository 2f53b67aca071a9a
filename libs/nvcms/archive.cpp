/*
 * Makes and checks archive stamps for one signer of a message. Both directions build the stamped
 * bytes with CoveredData, in which a hash index stands for the certificates, CRLs and unsigned
 * attributes. A new stamp gets an index of the message as it is now, stored in the unsigned
 * attributes of the stamp's own signer. A check takes the index from there, verifies the stamp
 * over it, and then requires that the message still has everything the index lists.
 */
#include "nvcms/archive.h"

#include <set>

#include "cms/certificate_id.h"
#include "nvcms/form.h"
#include "nvcms/stamps.h"
#include "signing/digest.h"

namespace Dedidav::Cades {
namespace {

// ats-hash-index-v3: an unsigned attribute of the archive-time-stamp's SignerInfo.
constexpr char kHashIndexOid[] = "0.4.0.19122.1.5";

using Digests = std::set<Bytes>;

// ATSHashIndexV3 ::= SEQUENCE {
//   hashIndAlgorithm AlgorithmIdentifier DEFAULT { id-sha256 },
//   certificatesHashIndex SEQUENCE OF OCTET STRING,
//   crlsHashIndex SEQUENCE OF OCTET STRING,
//   unsignedAttrValuesHashIndex SEQUENCE OF OCTET STRING }
struct HashIndex {
  Cms::Algorithm algorithm;
  // As sets, the lists lose duplicates and have a fixed order, which the comparison in Includes
  // depends on.
  Digests certificates;
  Digests crls;
  Digests attributeValues;
};

Digests ReadDigests(Der::Reader list) {
  Digests digests;
  while (!list.AtEnd()) digests.insert(list.ReadOctets());
  return digests;
}

// Both an algorithm and a list of digests are sequences, but only the algorithm starts with an OID.
bool StartsWithAlgorithm(Der::Reader fields) {
  // `fields` is a copy, so looking ahead here does not move the reader in ParseIndex.
  return fields.NextIs(Der::kSequence) && fields.Enter().NextIs(Der::kOid);
}

// The fields are read in their encoded order because a braced list is evaluated from left to
// right.
HashIndex ParseIndex(ByteView encoded) {
  Der::Reader fields = Der::Reader(encoded).Enter();
  return {
      StartsWithAlgorithm(fields) ? Cms::ReadAlgorithm(fields) : Cms::Algorithm{Cms::kSha256Oid},
      ReadDigests(fields.Enter()), ReadDigests(fields.Enter()), ReadDigests(fields.Enter())};
}

Bytes EncodeDigests(const Digests& digests) {
  Bytes content;
  for (const Bytes& digest : digests) Append(content, Der::Octets(digest));
  return Der::Encode(Der::kSequence, content);
}

Bytes EncodeIndex(const HashIndex& index) {
  const Cms::Algorithm& algorithm = index.algorithm;
  // DER omits a field that equals its DEFAULT, so SHA-256 adds no bytes here, and ParseIndex puts
  // it back.
  return Der::Sequence({algorithm.oid == Cms::kSha256Oid ? Bytes() : Cms::Encode(algorithm),
                        EncodeDigests(index.certificates), EncodeDigests(index.crls),
                        EncodeDigests(index.attributeValues)});
}

Digests DigestsOf(const std::vector<Bytes>& items, const std::string& oid) {
  Digests digests;
  for (const Bytes& item : items) digests.insert(Signing::Digest(oid, item));
  return digests;
}

// The type is digested along with the value, so the same value under two types gives two entries.
Bytes DigestOfValue(std::string_view type, ByteView value, const std::string& oid) {
  return Signing::DigestOfPieces(oid, {Der::Oid(type), value});
}

// Unsigned attributes are taken as they stand, so a further archive stamp also covers the earlier
// ones.
HashIndex IndexOf(const Cms::SignerInfo& signer, const Cms::SignedData& message,
                  const std::string& oid) {
  HashIndex index{{oid}, DigestsOf(message.certificates, oid), DigestsOf(message.crls, oid), {}};
  for (const auto& [type, values] : signer.unsignedAttributes) {
    for (const Bytes& value : values) index.attributeValues.insert(DigestOfValue(type, value, oid));
  }
  return index;
}

// A message may grow after the stamp but not shrink: an index of certificates {a, b} fits a
// message with {a, b, c}, but not one with {a, c}.
bool Includes(const HashIndex& whole, const HashIndex& part) {
  return std::ranges::includes(whole.certificates, part.certificates) &&
         std::ranges::includes(whole.crls, part.crls) &&
         std::ranges::includes(whole.attributeValues, part.attributeValues);
}

bool ListsXLongAttributes(const HashIndex& index, const Cms::SignerInfo& signer) {
  for (const char* type : kXLongAttributes) {
    for (const ByteView value : Cms::ValuesOf(signer.unsignedAttributes, type)) {
      if (!index.attributeValues.contains(DigestOfValue(type, value, index.algorithm.oid))) {
        return false;
      }
    }
  }
  return true;
}

// The index goes in as encoded bytes. A check passes those found in the stamp, so that an index
// that was encoded differently elsewhere still gives the bytes that were stamped.
Bytes CoveredData(const Cms::SignerInfo& signer, const Cms::SignedData& message,
                  ByteView contentDigest, ByteView index) {
  return Cms::Join(
      {Der::Oid(message.contentType), contentDigest, Cms::EncodeFixedFields(signer), index});
}

}  // namespace

Bytes NewArchiveStamp(const Cms::SignerInfo& signer, const Cms::SignedData& message,
                      const SignedContent& content, WStringView addresses, HCERTSTORE store) {
  std::string oid = StrongDigestOf(signer);
  // Content known only by a SHA-1 digest cannot be digested again with SHA-256, so the signer's
  // own algorithm has to do.
  if (!content.HasDigest(oid)) oid = Signing::TrueDigestOid(signer.digestAlgorithm.oid);
  const Bytes index = EncodeIndex(IndexOf(signer, message, oid));
  const Bytes covered = CoveredData(signer, message, content.Digest(oid), index);
  const Bytes token = WithValidationData(RequestStampOver(covered, oid, addresses), covered, store);
  Cms::SignerInfo authority = SignerOfStamp(token);
  // The index can be added after the authority has signed, because unsigned attributes are outside
  // its signature.
  Replace(authority.unsignedAttributes, kHashIndexOid, index);
  return WithSigner(token, authority);
}

bool CanCheckArchiveStamps(const Cms::SignerInfo& signer, const SignedContent& content) {
  return std::ranges::all_of(
      Cms::ValuesOf(signer.unsignedAttributes, kArchiveStampOid),
      [&](ByteView token) { return content.HasDigest(DigestOfStamp(token)); });
}

// A signer without any archive stamp fails as well, since the flag then stays false.
void CheckArchiveStamps(const Cms::SignerInfo& signer, const Cms::SignedData& message,
                        const SignedContent& content, HCERTSTORE store) {
  bool xLongIsCovered = false;
  for (const ByteView token : Cms::ValuesOf(signer.unsignedAttributes, kArchiveStampOid)) {
    const Cms::SignerInfo authority = SignerOfStamp(token);
    const std::vector<ByteView> indexes =
        Cms::ValuesOf(authority.unsignedAttributes, kHashIndexOid);
    Require(indexes.size() == 1, TRUST_E_TIME_STAMP);
    // The stamp is verified over the raw index before the index is parsed and relied on.
    CheckStamp(token,
               CoveredData(signer, message, content.Digest(DigestOfStamp(token)), indexes[0]),
               Judged::kAtItsTimeOffline, store);
    const HashIndex index = ParseIndex(indexes[0]);
    // The message is digested with the algorithm that the index names, which may differ from the
    // one the stamp was made over.
    Require(Includes(IndexOf(signer, message, index.algorithm.oid), index), TRUST_E_TIME_STAMP);
    xLongIsCovered |= ListsXLongAttributes(index, signer);
  }
  Require(xLongIsCovered, TRUST_E_TIME_STAMP);
}

}  // namespace Dedidav::Cades
