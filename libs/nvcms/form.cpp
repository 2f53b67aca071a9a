/*
 * Works out which form a signature has, and edits the attribute lists that decide it. The forms
 * build on each other, so FormOf tests from the lowest up and stops at the first gap.
 */
#include "nvcms/form.h"

#include "nvcms/nvcms.h"
#include "signing/cms_signer.h"
#include "signing/digest.h"

namespace Dedidav::Cades {

Form FormOfType(DWORD type) {
  switch (type & ~kCadesTypeOptionBit) {
    case kCadesPlainCms:
      return Form::kPlain;
    case kCadesBes:
      return Form::kBes;
    case kCadesT:
      return Form::kT;
    // The default type and the option bit are resolved here, so the rest of the code deals with
    // plain forms.
    case kCadesDefaultType:
    case kCadesXLongType1:
      return Form::kXLong;
    case kCadesA:
      return Form::kArchive;
    default:
      Throw(E_INVALIDARG);
  }
}

Form FormOf(const Cms::SignerInfo& signer) {
  const auto has = [&](const char* type) { return HasUnsigned(signer, type); };
  if (!Signing::NamesItsCertificate(signer)) return Form::kPlain;
  if (!has(kSignatureStampOid)) return Form::kBes;
  // One missing attribute is enough to fall back to T: a signer with an archive stamp but no
  // CAdES-C stamp is of form T.
  if (!std::ranges::all_of(kXLongAttributes, has)) return Form::kT;
  return has(kArchiveStampOid) ? Form::kArchive : Form::kXLong;
}

bool HasUnsigned(const Cms::SignerInfo& signer, std::string_view type) {
  return !Cms::ValuesOf(signer.unsignedAttributes, type).empty();
}

void Remove(Cms::Attributes& attributes, std::string_view type) {
  std::erase_if(attributes,
                [&](const Cms::Attribute& attribute) { return attribute.type == type; });
}

void Replace(Cms::Attributes& attributes, const std::string& type, Bytes value) {
  // The new attribute lands at the end of the list, so signed attributes must be sorted again
  // afterwards.
  Remove(attributes, type);
  attributes.push_back({type, {std::move(value)}});
}

std::optional<FILETIME> SigningTimeOf(const Cms::Attributes& signedAttributes) {
  const std::optional<ByteView> value = Cms::SingleValueOf(signedAttributes, kSigningTimeOid);
  if (!value) return std::nullopt;
  return Der::Reader(*value).ReadTime();
}

std::string StrongDigestOf(const Cms::SignerInfo& signer) {
  const std::string oid = Signing::TrueDigestOid(signer.digestAlgorithm.oid);
  // Size is the measure of strength: SHA-1, with 20 bytes, gives way to SHA-256, with 32, while
  // SHA-384, with 48, is kept.
  return Signing::DigestSize(oid) < Signing::DigestSize(Cms::kSha256Oid) ? Cms::kSha256Oid : oid;
}

}  // namespace Dedidav::Cades
