#include "crypt32/chain/path.h"

#include <array>
#include <optional>

#include "base/call_budget.h"
#include "base/der.h"
#include "crypt32/chain/verdict_memo.h"
#include "crypt32/codec/codecs.h"
#include "crypt32/parsed_context.h"

namespace Dedidav::Platform {
namespace {

// A message can bring certificates that make up any number of certification paths: a path holds
// at most kMaxPathLength, and the search judges at most kMaxCandidates.
constexpr std::size_t kMaxPathLength = 16;
constexpr int kMaxCandidates = 32;

constexpr char kDsaOid[] = "1.2.840.10040.4.1";

DWORD TrustErrorOf(int verifyError) {
  switch (verifyError) {
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
      return CERT_TRUST_IS_NOT_SIGNATURE_VALID;
    case X509_V_ERR_KEYUSAGE_NO_CERTSIGN:
      return CERT_TRUST_IS_NOT_VALID_FOR_USAGE;
    case X509_V_ERR_INVALID_CA:
    case X509_V_ERR_PATH_LENGTH_EXCEEDED:
      return CERT_TRUST_INVALID_BASIC_CONSTRAINTS;
    case X509_V_ERR_PERMITTED_VIOLATION:
      return CERT_TRUST_HAS_NOT_PERMITTED_NAME_CONSTRAINT;
    case X509_V_ERR_EXCLUDED_VIOLATION:
      return CERT_TRUST_HAS_EXCLUDED_NAME_CONSTRAINT;
    case X509_V_ERR_SUBTREE_MINMAX:
    case X509_V_ERR_UNSUPPORTED_CONSTRAINT_TYPE:
      return CERT_TRUST_HAS_NOT_SUPPORTED_NAME_CONSTRAINT;
    case X509_V_ERR_UNSUPPORTED_CONSTRAINT_SYNTAX:
    case X509_V_ERR_UNSUPPORTED_NAME_SYNTAX:
      return CERT_TRUST_INVALID_NAME_CONSTRAINTS;
    case X509_V_ERR_INVALID_POLICY_EXTENSION:
      return CERT_TRUST_INVALID_POLICY_CONSTRAINTS;
    case X509_V_ERR_NO_EXPLICIT_POLICY:
      return CERT_TRUST_NO_ISSUANCE_CHAIN_POLICY;
    case X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION:
      return CERT_TRUST_HAS_NOT_SUPPORTED_CRITICAL_EXT | CERT_TRUST_INVALID_EXTENSION;
    default:
      return CERT_TRUST_INVALID_EXTENSION;
  }
}

const CRYPT_ALGORITHM_IDENTIFIER& KeyAlgorithmOf(PCCERT_CONTEXT certificate) {
  return certificate->pCertInfo->SubjectPublicKeyInfo.Algorithm;
}

bool IsDsa(const CRYPT_ALGORITHM_IDENTIFIER& algorithm) {
  return std::string_view(algorithm.pszObjId) == kDsaOid;
}

bool LacksParameters(const CRYPT_ALGORITHM_IDENTIFIER& algorithm) {
  return algorithm.Parameters.cbData == 0 || Equal(AsBytes(algorithm.Parameters), Der::Null());
}

// RFC 3279, 2.3.2, and RFC 5280, 6.1.4 (e): a DSA key without parameters has those of the DSA key
// that certified it, which may have inherited them in turn. OpenSSL cannot read such a key by
// itself.
bool InheritsParameters(PCCERT_CONTEXT certificate) {
  const CRYPT_ALGORITHM_IDENTIFIER& algorithm = KeyAlgorithmOf(certificate);
  return IsDsa(algorithm) && LacksParameters(algorithm);
}

// A copy of `certificate` whose key has the `parameters`.
std::shared_ptr<X509> Completed(PCCERT_CONTEXT certificate, const CRYPT_OBJID_BLOB& parameters) {
  CERT_PUBLIC_KEY_INFO key = certificate->pCertInfo->SubjectPublicKeyInfo;
  key.Algorithm.Parameters = parameters;
  const auto completedKey = Ossl::Parse<Ossl::Key>(d2i_PUBKEY, EncodePublicKeyInfo(key));
  std::shared_ptr<X509> copy(Ossl::Check(X509_dup(ParsedCertificate(certificate)), E_OUTOFMEMORY),
                             X509_free);
  // The copy keeps the fingerprint of the certificate, so that X509_cmp takes them for one.
  static_cast<void>(X509_check_purpose(copy.get(), -1, 0));
  Ossl::Check(X509_set_pubkey(copy.get(), completedKey.get()));
  return copy;
}

// OpenSSL refuses a path where any key is unreadable, the end certificate's too, so each key that
// inherits is given its parameters. Where they make no key, the certificate is left for OpenSSL to
// refuse.
void CompleteKeys(Path& path) {
  std::optional<CRYPT_OBJID_BLOB> inherited;  // the parameters of the issuer's DSA key
  for (std::size_t i = path.size(); i-- > 0;) {
    const CRYPT_ALGORITHM_IDENTIFIER& algorithm = KeyAlgorithmOf(path[i].certificate);
    if (!IsDsa(algorithm)) {
      inherited.reset();
    } else if (!LacksParameters(algorithm)) {
      inherited = algorithm.Parameters;
    } else if (inherited) {
      Attempt([&] { path[i].completed = Completed(path[i].certificate, *inherited); });
    }
  }
}

// The copy of a certificate with a completed key no longer fits the signature over it, so that is
// checked on the certificate itself.
bool HasSoundOriginal(X509_STORE_CTX* context, const Path& path, std::size_t depth) {
  STACK_OF(X509)* const chain = X509_STORE_CTX_get0_chain(context);
  if (depth + 1 >= path.size() || !path[depth].completed ||
      static_cast<int>(depth) + 1 >= sk_X509_num(chain)) {
    return false;
  }
  EVP_PKEY* const issuerKey = X509_get0_pubkey(sk_X509_value(chain, depth + 1));
  return issuerKey != nullptr &&
         X509_verify(ParsedCertificate(path[depth].certificate), issuerKey) > 0;
}

// Lets the validation go on after an error, so that all of them are found. An error that belongs
// to no one certificate goes to the first.
int NoteError(int ok, X509_STORE_CTX* context) {
  if (ok) return ok;
  Path& path = *static_cast<Path*>(X509_STORE_CTX_get_app_data(context));
  const std::size_t depth = X509_STORE_CTX_get_error_depth(context);
  const bool located = X509_STORE_CTX_get_current_cert(context) != nullptr && depth < path.size();
  const int error = X509_STORE_CTX_get_error(context);
  // RFC 6818, 2: a self-signed end entity is no authority, and needs none of the key usages of one.
  if (error == X509_V_ERR_KEYUSAGE_NO_CERTSIGN && path.size() == 1) return 1;
  if (error == X509_V_ERR_CERT_SIGNATURE_FAILURE && located &&
      HasSoundOriginal(context, path, depth)) {
    return 1;
  }
  path[located ? depth : 0].errors |= TrustErrorOf(error);
  return 1;
}

// The dates are compared by IsWithinValidity, so the verdict holds at any time.
void SetParameters(X509_VERIFY_PARAM* parameters, DWORD anchorErrors) {
  X509_VERIFY_PARAM_set_flags(
      parameters, X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_POLICY_CHECK | X509_V_FLAG_NO_CHECK_TIME);
  if (anchorErrors == CERT_TRUST_IS_UNTRUSTED_ROOT) {
    X509_VERIFY_PARAM_set_flags(parameters, X509_V_FLAG_CHECK_SS_SIGNATURE);
  }
  Ossl::Check(X509_VERIFY_PARAM_add0_policy(parameters, OBJ_nid2obj(NID_any_policy)));
}

bool IsSamePath(STACK_OF(X509) * chain, X509Path path) {
  if (sk_X509_num(chain) != std::ssize(path)) return false;
  int index = 0;
  return std::ranges::all_of(
      path, [&](X509* expected) { return X509_cmp(sk_X509_value(chain, index++), expected) == 0; });
}

DWORD AnchorErrors(PCCERT_CONTEXT last, const ChainSources& sources) {
  if (!IsSelfSigned(ParsedCertificate(last))) return CERT_TRUST_IS_PARTIAL_CHAIN;
  return sources.IsInRoot(last) ? CERT_TRUST_NO_ERROR : CERT_TRUST_IS_UNTRUSTED_ROOT;
}

// The last certificate is OpenSSL's trust anchor whatever it is, since OpenSSL would otherwise
// stop before it has looked at the rest. Whether it is a trusted root is decided by AnchorErrors.
void ValidateAtAnyTime(Path& path, X509Path parsed) {
  const CertificateStack anchor = StackOf(parsed.last(1));
  const CertificateStack others = StackOf(parsed.first(parsed.size() - 1));
  const VerifyContext context = NewVerifyContext(nullptr, parsed.front(), others.get());
  X509_STORE_CTX_set0_trusted_stack(context.get(), anchor.get());
  SetParameters(X509_STORE_CTX_get0_param(context.get()), path.back().errors);
  X509_STORE_CTX_set_verify_cb(context.get(), NoteError);
  Ossl::Check(X509_STORE_CTX_set_app_data(context.get(), &path));

  // A signature over each, the anchor's too, and again over the original of each completed one:
  // charged before, since OpenSSL's callback must not throw.
  ChargeWork(Work::kPublicKeyOperation,
             path.size() + std::ranges::count_if(path, [](const PathElement& element) {
               return element.completed != nullptr;
             }));
  if (X509_verify_cert(context.get()) <= 0) path.front().errors |= CERT_TRUST_INVALID_EXTENSION;
  // Had OpenSSL linked the certificates in another way, its verdict would be about another path.
  if (!IsSamePath(X509_STORE_CTX_get0_chain(context.get()), parsed)) {
    path.back().errors |= CERT_TRUST_IS_PARTIAL_CHAIN;
  }
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if (IsForgeable(X509_get_signature_nid(parsed[i]))) {
      path[i].errors |= CERT_TRUST_IS_NOT_SIGNATURE_VALID;
    }
  }
}

// The verdict on a path depends on its certificates and on how its anchor is trusted, and is kept
// for them. Only the dates depend on the time.
void Validate(Path& path, const ChainSources& sources, TimePoint time) {
  static VerdictMemo<std::vector<DWORD>> memo;  // the errors of each certificate
  CompleteKeys(path);
  const std::vector<X509*> parsed = ParsedPath(path);
  const DWORD anchorErrors = AnchorErrors(path.back().certificate, sources);
  path.back().errors = anchorErrors;
  std::string key = MemoKey().Add(std::to_string(anchorErrors) + ';').Add(parsed).Finish();
  if (const auto known = memo.Find(key)) {
    for (std::size_t i = 0; i < path.size(); ++i) path[i].errors |= (*known)[i];
  } else {
    ValidateAtAnyTime(path, parsed);
    std::vector<DWORD> errors;
    for (const PathElement& element : path) errors.push_back(element.errors);
    memo.Keep(std::move(key), std::move(errors));
  }
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (!IsWithinValidity(parsed[i], time)) path[i].errors |= CERT_TRUST_IS_NOT_TIME_VALID;
  }
}

// The smaller, the better the path.
auto Rank(const Path& path) {
  const DWORD errors = ErrorsOf(path);
  const auto has = [&](DWORD bits) { return (errors & bits) != 0; };
  return std::array{has(CERT_TRUST_IS_NOT_SIGNATURE_VALID), has(CERT_TRUST_IS_PARTIAL_CHAIN),
                    has(CERT_TRUST_IS_UNTRUSTED_ROOT),
                    has(~(CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION)),
                    errors != 0};
}

// OpenSSL follows the first issuer that fits and never turns back, so it would miss the good path
// beside a renewed or cross-certified authority. This search proposes the paths, depth first.
class PathSearch {
 public:
  PathSearch(const ChainSources& sources, TimePoint time,
             const std::function<void(Path&)>& checkFurther)
      : sources_(sources), time_(time), checkFurther_(checkFurther) {}

  Path Run(PCCERT_CONTEXT certificate) {
    Extend({{certificate}});
    return std::move(best_);
  }

 private:
  // The certificates whose subject is the working issuer name are looked at one by one, so that a
  // crowd of them costs no more than the candidates that are tried.
  void Extend(Path path) {
    const std::vector<X509*> parsed = ParsedPath(path);
    std::vector<PCCERT_CONTEXT> named;
    if (path.size() < kMaxPathLength && !IsSelfSigned(parsed.back())) {
      named = sources_.Named(X509_get_issuer_name(parsed.back()));
    }
    bool extended = false;
    path.emplace_back();
    for (const PCCERT_CONTEXT candidate : named) {
      ChargeWork(Work::kCandidate);
      if (!MayHaveIssued(candidate, parsed)) continue;
      extended = true;
      path.back().certificate = candidate;
      Extend(path);
      if (ErrorsOf(best_) == CERT_TRUST_NO_ERROR || judged_ == kMaxCandidates) return;
    }
    path.pop_back();
    if (!extended) Judge(std::move(path));
  }

  static bool MayHaveIssued(PCCERT_CONTEXT candidate, const std::vector<X509*>& parsed) {
    if (ChainSources::KeyIdentifiersDiffer(candidate, parsed.back())) return false;
    X509* const issuer = ChainSources::Parsed(candidate);
    if (issuer == nullptr) return false;
    const int fit = X509_check_issued(issuer, parsed.back());
    const bool mayInherit = fit == X509_V_ERR_NO_ISSUER_PUBLIC_KEY && InheritsParameters(candidate);
    return (IssuerFits(fit) || mayInherit) &&
           std::ranges::none_of(parsed, [&](X509* used) { return X509_cmp(used, issuer) == 0; });
  }

  void Judge(Path path) {
    ++judged_;
    Validate(path, sources_, time_);
    checkFurther_(path);
    if (best_.empty() || Rank(path) < Rank(best_)) best_ = std::move(path);
  }

  const ChainSources& sources_;
  TimePoint time_;
  const std::function<void(Path&)>& checkFurther_;
  Path best_;
  int judged_ = 0;
};

}  // namespace

DWORD ErrorsOf(const Path& path) {
  DWORD errors = CERT_TRUST_NO_ERROR;
  for (const PathElement& element : path) errors |= element.errors;
  return errors;
}

std::vector<X509*> ParsedPath(const Path& path) {
  std::vector<X509*> parsed;
  for (const PathElement& element : path) {
    parsed.push_back(element.completed ? element.completed.get()
                                       : ParsedCertificate(element.certificate));
  }
  return parsed;
}

Path FindBestPath(PCCERT_CONTEXT certificate, const ChainSources& sources, TimePoint time,
                  const std::function<void(Path&)>& checkFurther) {
  return PathSearch(sources, time, checkFurther).Run(certificate);
}

}  // namespace Dedidav::Platform
