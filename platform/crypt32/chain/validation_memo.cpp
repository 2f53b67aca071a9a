/*
 * Remembers the errors found for a path, so that the same path need not be validated again. A
 * verdict is matched by the certificates' encodings, the anchor's errors and the side of each
 * validity limit on which the moment falls, not by the moment itself, so it holds until a limit is
 * crossed. Both methods build these before they lock the shared list.
 */
#include "crypt32/chain/validation_memo.h"

#include <algorithm>

namespace Dedidav::Platform {
namespace {

// Each certificate's encoding, after its size, so that no two paths give the same text.
std::string Encodings(X509Path path) {
  std::string encodings;
  for (X509* const certificate : path) {
    unsigned char* encoded = nullptr;
    const int size = Ossl::Check(i2d_X509(certificate, &encoded), E_OUTOFMEMORY);
    // Without sizes, AB then C would read like A then BC; with them they are 2:AB1:C and 1:A2:BC.
    encodings += std::to_string(size) + ':';
    encodings.append(reinterpret_cast<const char*>(encoded), size);
    OPENSSL_free(encoded);
  }
  return encodings;
}

// As OpenSSL compares the moment with each end of each period: 0 where it could not.
std::vector<int> Periods(X509Path path, TimePoint time) {
  std::time_t moment = std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
  std::vector<int> periods;
  for (X509* const certificate : path) {
    // A certificate within its period gives -1 and 1, an expired one -1 and -1.
    periods.push_back(X509_cmp_time(X509_get0_notBefore(certificate), &moment));
    periods.push_back(X509_cmp_time(X509_get0_notAfter(certificate), &moment));
  }
  return periods;
}

}  // namespace

std::optional<std::vector<DWORD>> ValidationMemo::Find(X509Path path, DWORD anchorErrors,
                                                       TimePoint time) const {
  const std::string certificates = Encodings(path);
  const std::vector<int> periods = Periods(path, time);
  const std::lock_guard lock(mutex_);
  const auto found = std::ranges::find_if(verdicts_, [&](const Verdict& verdict) {
    return verdict.anchorErrors == anchorErrors && verdict.periods == periods &&
           verdict.certificates == certificates;
  });
  if (found == verdicts_.end()) return std::nullopt;
  return found->errors;
}

void ValidationMemo::Keep(X509Path path, DWORD anchorErrors, TimePoint time,
                          std::vector<DWORD> errors) {
  Verdict verdict{Encodings(path), anchorErrors, Periods(path, time), std::move(errors)};
  // A date that could not be compared does not identify a period, so such a verdict is not stored.
  if (std::ranges::count(verdict.periods, 0) != 0) return;
  const std::lock_guard lock(mutex_);
  // New verdicts go to the end, so the first is the oldest.
  if (verdicts_.size() == kCapacity) verdicts_.erase(verdicts_.begin());
  verdicts_.push_back(std::move(verdict));
}

}  // namespace Dedidav::Platform
