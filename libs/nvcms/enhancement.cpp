#include "nvcms/enhancement.h"

#include "nvcms/archive.h"
#include "nvcms/references.h"
#include "nvcms/signer_certificate.h"
#include "nvcms/stamps.h"
#include "signing/cms_signer.h"

namespace Dedidav::Cades {
namespace {

void RaiseToXLong(Cms::SignerInfo& signer, PCCERT_CONTEXT certificate, HCERTSTORE store,
                  WStringView addresses) {
  // These would cover attributes that are about to be replaced.
  Require(!HasUnsigned(signer, kCadesCStampOid) && !HasUnsigned(signer, kArchiveStampOid),
          HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
  for (auto& [type, tokens] : signer.unsignedAttributes) {
    if (type != kSignatureStampOid) continue;
    for (Bytes& token : tokens) token = WithValidationData(token, signer.signature, store);
  }
  TrustQuery trust;
  trust.store = store;
  trust.time = CheckSignatureStamps(signer, Judged::kAtItsTimeOffline, store);
  const ChainHandle chain = RequireTrusted(certificate, trust);
  WriteReferences(chain.get(), signer);
  WriteValues(DataOf(chain.get()), signer);

  const Bytes covered = CoveredByCadesCStamp(signer);
  const Bytes token = RequestStampOver(covered, StrongDigestOf(signer), addresses);
  Replace(signer.unsignedAttributes, kCadesCStampOid, WithValidationData(token, covered, store));
}

// A signature that was made or verified over a hash is enhanced without its content: the digest
// that the signer signed then stands for it. Content that is given is verified like any other.
SignedContent ContentFor(const Cms::SignerInfo& signer, const Cms::SignedData& message,
                         const std::optional<Cms::Content>& detachedContent) {
  if (message.content) return SignedContent(*message.content);
  if (detachedContent) return SignedContent(*detachedContent);
  return SignedContent(signer.digestAlgorithm.oid, Signing::SignedDigestOf(signer));
}

}  // namespace

void Enhance(Cms::SignerInfo& signer, PCCERT_CONTEXT certificate, const Cms::SignedData& message,
             const SignedContent& content, const Target& target) {
  if (target.form >= Form::kT && FormOf(signer) < Form::kT) {
    Replace(signer.unsignedAttributes, kSignatureStampOid,
            RequestStampOver(signer.signature, StrongDigestOf(signer), target.stampAddresses));
  }
  // What every verifier would refuse is not worth a further stamp.
  if (target.form >= Form::kT) RequireStatedTimesPast(signer);
  if (target.form < Form::kXLong) return;
  const StoreHandle store = StoreOf(DataAround(signer, message));
  if (FormOf(signer) < Form::kXLong) {
    RaiseToXLong(signer, certificate, store.get(), target.stampAddresses);
  }
  if (target.form == Form::kArchive) {
    const Bytes token =
        NewArchiveStamp(signer, message, content, target.stampAddresses, store.get());
    signer.unsignedAttributes.push_back({kArchiveStampOid, {token}});
  }
}

void EnhanceAll(Cms::SignedData& message, const std::optional<Cms::Content>& detachedContent,
                const Target& target) {
  Require(!message.signers.empty(), CRYPT_E_NO_SIGNER);
  std::vector<Bytes> signers = message.signers;
  for (Bytes& encoded : signers) {
    Cms::SignerInfo signer = Cms::ParseSignerInfo(encoded);
    // What plain CMS lacks is a signed attribute, which only its signer could add.
    Require(FormOf(signer) >= Form::kBes, CRYPT_E_ATTRIBUTES_MISSING);
    const CertHandle certificate =
        CertificateOf(signer, StoreOf(DataAround(signer, message)).get());
    const SignedContent content = ContentFor(signer, message, detachedContent);
    Signing::VerifySigner(signer, message.contentType, content.Digest(signer.digestAlgorithm.oid),
                          certificate.get());
    Enhance(signer, certificate.get(), message, content, target);
    encoded = Cms::Encode(signer);
  }
  message.signers = std::move(signers);
}

}  // namespace Dedidav::Cades
