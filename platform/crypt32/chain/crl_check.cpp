#include "crypt32/chain/crl_check.h"

#include "base/call_budget.h"
#include "crypt32/chain/verdict_memo.h"

namespace Dedidav::Platform {
namespace {

void FreeCrlList(STACK_OF(X509_CRL) * list) { sk_X509_CRL_free(list); }

// It does not own the CRLs.
using CrlList = Ossl::Owned<STACK_OF(X509_CRL), FreeCrlList>;

CrlList ListOf(std::span<X509_CRL* const> crls) {
  CrlList list(Ossl::Check(sk_X509_CRL_new_null(), E_OUTOFMEMORY));
  for (X509_CRL* const crl : crls) Ossl::Check(sk_X509_CRL_push(list.get(), crl), E_OUTOFMEMORY);
  return list;
}

// What OpenSSL's callbacks learn during one check.
struct Observer {
  static Observer& Of(X509_STORE_CTX* context) {
    return *static_cast<Observer*>(X509_STORE_CTX_get_app_data(context));
  }

  bool WasRevoked() {
    askedTime = true;
    constexpr int kListed = 1;  // and not with reason removeFromCRL
    return std::ranges::any_of(verdict.used, [&](const CrlVerdict::Use& use) {
      X509_REVOKED* entry = nullptr;
      return X509_CRL_get0_by_cert(use.crl, &entry, certificate) == kListed &&
             time.HadHappened(X509_REVOKED_get0_revocationDate(entry));
    });
  }

  bool MayGoOnAfter(int error) {
    switch (error) {
      case X509_V_ERR_CRL_PATH_VALIDATION_ERROR:  // the caller validates the signers
        return true;
      case X509_V_ERR_CERT_REVOKED:
        if (!WasRevoked()) return true;
        verdict.status = Finding::kRevoked;
        return false;
      case X509_V_ERR_UNABLE_TO_GET_CRL:
      case X509_V_ERR_DIFFERENT_CRL_SCOPE:  // the best that there is does not fit
        return false;
      default:
        if (!verdict.used.empty()) verdict.faulty = verdict.used.back().crl;
        return false;
    }
  }

  // Delta CRL: OpenSSL can mistake one that is limited to some reasons for a complete CRL, so a CRL
  // whose deltaCRLIndicator disagrees with its use is faulty, as is one with a forgeable digest.
  bool MayUse(const CrlVerdict::Use& use) {
    verdict.used.push_back(use);
    const bool isDelta = X509_CRL_get_ext_by_NID(use.crl, NID_delta_crl, -1) >= 0;
    if (isDelta != use.isDelta || IsForgeable(X509_CRL_get_signature_nid(use.crl))) {
      verdict.faulty = use.crl;
    }
    return verdict.faulty == nullptr;
  }

  X509* certificate;
  const ChainTime& time;
  CrlVerdict verdict{};
  bool askedTime = false;  // else the verdict holds at any moment
};

int OnError(int ok, X509_STORE_CTX* context) {
  // The context in which OpenSSL tries the path of a signer has no observer.
  if (ok || X509_STORE_CTX_get0_parent_ctx(context) != nullptr) return ok;
  return GuardApi(
      [&] { return Observer::Of(context).MayGoOnAfter(X509_STORE_CTX_get_error(context)); });
}

// OpenSSL does not say which CRLs it chose, but it passes each to this function.
int OnCrl(X509_STORE_CTX* context, X509_CRL* crl) {
  return GuardApi([&] {
    static const auto checkCrl =
        X509_STORE_CTX_get_check_crl(NewVerifyContext(nullptr, nullptr, nullptr).get());
    const CrlVerdict::Use use{crl, X509_STORE_CTX_get0_current_issuer(context),
                              crl != X509_STORE_CTX_get0_current_crl(context)};
    return Observer::Of(context).MayUse(use) && checkCrl(context, crl) > 0;
  });
}

// The path has been validated, so only OpenSSL's revocation step is run. It is not to look at
// dates: it would refuse evidence that is younger than the moment in question.
Observer Observe(X509Path path, std::span<X509_CRL* const> crls,
                 std::span<X509* const> otherSigners, const ChainTime& time) {
  const VerifyStore store(Ossl::Check(X509_STORE_new(), E_OUTOFMEMORY));
  X509_STORE_set_verify_cb(store.get(), OnError);
  X509_STORE_set_check_crl(store.get(), OnCrl);
  X509_STORE_set_flags(store.get(), X509_V_FLAG_CRL_CHECK | X509_V_FLAG_EXTENDED_CRL_SUPPORT |
                                        X509_V_FLAG_USE_DELTAS | X509_V_FLAG_NO_CHECK_TIME);
  const CertificateStack signers = StackOf(otherSigners);
  ChargeWork(Work::kCandidate, crls.size());  // OpenSSL weighs each one for the certificate
  const CrlList list = ListOf(crls);
  Observer observer{path.front(), time};

  const VerifyContext context = NewVerifyContext(store.get(), path.front(), signers.get());
  X509_STORE_CTX_set0_verified_chain(context.get(), StackOf(path).release());
  X509_STORE_CTX_set0_crls(context.get(), list.get());
  Ossl::Check(X509_STORE_CTX_set_app_data(context.get(), &observer));
  const bool passed = X509_STORE_CTX_get_check_revocation(context.get())(context.get()) > 0;
  ChargeWork(Work::kPublicKeyOperation, observer.verdict.used.size());  // each one's signature
  if (passed && !observer.verdict.used.empty()) observer.verdict.status = Finding::kGood;
  return observer;
}

// A verdict that names the CRLs by their place among the `crls`, and their signers by theirs in
// the path and then among the other signers, so that it fits another call with the same ones.
struct PlacedVerdict {
  struct Use {
    std::size_t crl;
    std::optional<std::size_t> signer;
    bool isDelta;
  };

  Finding::Status status;
  std::vector<Use> used;
  std::optional<std::size_t> faulty;
};

class Places {
 public:
  Places(X509Path path, std::span<X509_CRL* const> crls, std::span<X509* const> otherSigners)
      : path_(path), crls_(crls), otherSigners_(otherSigners) {}

  // Gives nothing where OpenSSL named an object that was not given.
  std::optional<PlacedVerdict> Place(const CrlVerdict& verdict) const {
    PlacedVerdict placed{verdict.status, {}, std::nullopt};
    for (const CrlVerdict::Use& use : verdict.used) {
      const std::optional<std::size_t> crl = PlaceOf(crls_, use.crl);
      std::optional<std::size_t> signer = PlaceOf(path_, use.signer);
      if (!signer && use.signer != nullptr) {
        const std::optional<std::size_t> other = PlaceOf(otherSigners_, use.signer);
        if (!other) return std::nullopt;
        signer = path_.size() + *other;
      }
      if (!crl) return std::nullopt;
      placed.used.push_back({*crl, signer, use.isDelta});
    }
    if (verdict.faulty != nullptr) {
      placed.faulty = PlaceOf(crls_, verdict.faulty);
      if (!placed.faulty) return std::nullopt;
    }
    return placed;
  }

  CrlVerdict Restore(const PlacedVerdict& placed) const {
    CrlVerdict verdict{.status = placed.status, .used = {}, .faulty = nullptr};
    for (const PlacedVerdict::Use& use : placed.used) {
      X509* signer = nullptr;
      if (use.signer) {
        signer = *use.signer < path_.size() ? path_[*use.signer]
                                            : otherSigners_[*use.signer - path_.size()];
      }
      verdict.used.push_back({crls_[use.crl], signer, use.isDelta});
    }
    if (placed.faulty) verdict.faulty = crls_[*placed.faulty];
    return verdict;
  }

 private:
  template <class T>
  static std::optional<std::size_t> PlaceOf(std::span<T* const> objects, const T* object) {
    const auto found = std::ranges::find(objects, object);
    if (object == nullptr || found == objects.end()) return std::nullopt;
    return found - objects.begin();
  }

  X509Path path_;
  std::span<X509_CRL* const> crls_;
  std::span<X509* const> otherSigners_;
};

}  // namespace

// A verdict that did not depend on the moment is kept for the same certificates and CRLs.
CrlVerdict CheckAgainstCrls(X509Path path, std::span<X509_CRL* const> crls,
                            std::span<X509* const> otherSigners, const ChainTime& time) {
  static VerdictMemo<PlacedVerdict> memo;
  std::string key = MemoKey().Add(path).Add(crls).Add(otherSigners).Finish();
  const Places places(path, crls, otherSigners);
  if (const std::optional<PlacedVerdict> known = memo.Find(key)) return places.Restore(*known);

  Observer checked = Observe(path, crls, otherSigners, time);
  if (!checked.askedTime) {
    if (std::optional<PlacedVerdict> placed = places.Place(checked.verdict)) {
      memo.Keep(std::move(key), std::move(*placed));
    }
  }
  return std::move(checked.verdict);
}

}  // namespace Dedidav::Platform
