// The base of the objects behind handles that callers duplicate and free.
#pragma once

#include <atomic>

namespace Dedidav::Platform {

// Starts with one reference, and deletes itself with the last.
class ReferenceCounted {
 public:
  ReferenceCounted() = default;
  ReferenceCounted(const ReferenceCounted&) = delete;
  ReferenceCounted& operator=(const ReferenceCounted&) = delete;
  virtual ~ReferenceCounted() = default;

  void AddReference() const { ++references_; }
  void Release() const {
    if (--references_ == 0) delete this;
  }

 private:
  mutable std::atomic<std::size_t> references_ = 1;
};

}  // namespace Dedidav::Platform
