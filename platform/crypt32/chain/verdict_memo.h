// OpenSSL's verdicts on questions that were asked before.
#pragma once

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypt32/chain/pkix.h"

namespace Dedidav::Platform {

// A page that signs and verifies again and again asks about the same path and the same CRLs each
// time, and each answer costs a check of a signature. A verdict that depends on nothing but what
// the key holds, which is every byte that OpenSSL looked at, is kept under it and given again.
template <class Verdict>
class VerdictMemo {
 public:
  std::optional<Verdict> Find(const std::string& key) const {
    const std::lock_guard lock(mutex_);
    const auto found = std::ranges::find(kept_, key, &Kept::key);
    return found != kept_.end() ? std::optional(found->verdict) : std::nullopt;
  }

  void Keep(std::string key, Verdict verdict) {
    const std::lock_guard lock(mutex_);
    if (kept_.size() == kCapacity) kept_.erase(kept_.begin());
    kept_.push_back({std::move(key), std::move(verdict)});
  }

 private:
  struct Kept {
    std::string key;
    Verdict verdict;
  };

  // Enough for the paths of the signers that one page uses; the oldest verdict goes first.
  static constexpr std::size_t kCapacity = 64;

  mutable std::mutex mutex_;
  std::vector<Kept> kept_;
};

// The key of a memo: the SHA-256 hash of what was added, so that a memo of large CRLs stays small.
// Each list of objects goes in with the size of each encoding, so that no two lists give one text.
class MemoKey {
 public:
  MemoKey();

  MemoKey& Add(std::string_view text);
  MemoKey& Add(std::span<X509* const> certificates);
  MemoKey& Add(std::span<X509_CRL* const> crls);
  std::string Finish();

 private:
  template <class T, int (*Encode)(const T*, unsigned char**)>
  MemoKey& AddEach(std::span<T* const> objects);

  Ossl::DigestContext context_;
};

}  // namespace Dedidav::Platform
