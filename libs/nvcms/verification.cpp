/*
 * Judges one signer by a sequence of checks that stops at the first failure. Building an
 * Examination gathers the evidence and finds the certificate; Run checks the signature and the
 * form, then judges trust as of now or, from X Long upwards, as of the stamp. The checks write
 * times into the shared verdict as they go, and Verify turns what they throw into its status.
 */
#include "nvcms/verification.h"

#include "base/file_time.h"
#include "nvcms/archive.h"
#include "nvcms/references.h"
#include "nvcms/signer_certificate.h"
#include "nvcms/stamps.h"
#include "signing/certificate_key.h"
#include "signing/cms_signer.h"
#include "signing/evidence.h"

namespace Dedidav::Cades {
namespace {

// Each check throws the status of a signature that fails it.
class Examination {
 public:
  Examination(const Cms::SignedData& message, const Cms::SignerInfo& signer,
              const SignedContent& content, const Demand& demand, Verdict& verdict)
      : message_(message),
        signer_(signer),
        content_(content),
        demand_(demand),
        verdict_(verdict),
        data_(DataAround(signer, message)),
        store_(WithAdditionalStore(data_)),
        certificate_(CertificateOf(signer, store_.get())) {}

  void Run() {
    // This comes first because the signing time is a signed attribute: it is reported only once
    // the signature over it has held.
    Signing::VerifySigner(signer_, message_.contentType,
                          content_.Digest(signer_.digestAlgorithm.oid), certificate_.get());
    verdict_.signingTime = SigningTimeOf(signer_.signedAttributes);
    const Form form = FormOf(signer_);
    // Relies on the forms being declared in ascending order. A higher form than demanded passes
    // here, but still undergoes the checks of its own form.
    Require(form >= demand_.form, CRYPT_E_ATTRIBUTES_MISSING);
    if (form < Form::kXLong) return CheckAsOfNow();
    CheckAsOfStamp();
    if (form == Form::kArchive) CheckArchive();
  }

 private:
  StoreHandle WithAdditionalStore(const ValidationData& data) const {
    return Signing::JoinStores({StoreOf(data).get(), demand_.additionalStore});
  }

  // Below X Long, the certificate must be good today. A stamp does not rescue one that has expired
  // since.
  void CheckAsOfNow() {
    verdict_.stampTime = CheckSignatureStamps(signer_, Judged::kNow, store_.get());
    RequireSignedInTime(signer_, verdict_.stampTime);
    TrustQuery trust;
    trust.store = store_.get();
    RequireTrusted(certificate_.get(), trust);
    if (verdict_.stampTime) {
      // The chain was judged at the present time and cannot show this: a certificate valid from 2
      // March with a stamp of 1 March fails.
      Require(FromFileTime(*verdict_.stampTime) >= FromFileTime(certificate_->pCertInfo->NotBefore),
              CERT_E_EXPIRED);
    }
  }

  void CheckAsOfStamp() {
    verdict_.stampTime = CheckSignatureStamps(signer_, Judged::kAtItsTimeOffline, store_.get());
    RequireSignedInTime(signer_, verdict_.stampTime);
    const Bytes covered = CoveredByCadesCStamp(signer_);
    for (const ByteView token : Cms::ValuesOf(signer_.unsignedAttributes, kCadesCStampOid)) {
      CheckStamp(token, covered, Judged::kAtItsTimeOffline, store_.get());
    }
    // Of what the signature carries, only that counts which the CAdES-C stamp protects. A chain
    // also looks into its certificate's own store, hence a copy that is in none.
    const CertHandle alone = Signing::CertificateFrom(Signing::EncodingOf(certificate_.get()));
    const StoreHandle referenced = WithAdditionalStore(ReferencedData(signer_, data_));
    TrustQuery trust;
    trust.store = referenced.get();
    // The earliest proven time decides, so a certificate that expired after it is still accepted.
    trust.time = verdict_.stampTime;
    trust.offline = true;
    RequireTrusted(alone.get(), trust);
  }

  // Given only a hash of the content, an archive stamp with another digest cannot be examined. The
  // signature then still is a good X Long.
  void CheckArchive() {
    if (CanCheckArchiveStamps(signer_, content_)) {
      CheckArchiveStamps(signer_, message_, content_, store_.get());
    } else {
      // With X Long demanded, this passes and the verdict stays good. With an archive form
      // demanded, the code thrown is the one that Verify passes on to its caller.
      Require(demand_.form < Form::kArchive, NTE_BAD_ALGID);
    }
  }

  const Cms::SignedData& message_;
  const Cms::SignerInfo& signer_;
  const SignedContent& content_;
  const Demand& demand_;
  Verdict& verdict_;
  // Members are initialised in the order of declaration, and each of these three is built from the
  // one before. The store also needs `demand_`, which must therefore stay above them.
  const ValidationData data_;
  const StoreHandle store_;
  const CertHandle certificate_;
};

}  // namespace

Verdict Verify(const Cms::SignedData& message, DWORD signerIndex, const SignedContent& content,
               const Demand& demand) {
  // Outside the try block, so that a signer that cannot be read throws instead of yielding a
  // verdict.
  const Cms::SignerInfo signer = Cms::SignerAt(message, signerIndex);
  Verdict verdict;
  try {
    Examination(message, signer, content, demand, verdict).Run();
    verdict.status = S_OK;
  } catch (const CAtlException& failure) {
    // An unknown algorithm means that the signature could not be examined, not that it is bad.
    if (failure.code() == NTE_BAD_ALGID) throw;
    verdict.status = failure.code();
  }
  return verdict;
}

}  // namespace Dedidav::Cades
