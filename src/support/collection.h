// The two kinds of list that pages see. Both share their elements with whoever else holds them.
#pragma once

#include <memory>
#include <vector>

#include "base/error.h"

namespace Dedidav {

// What both kinds have in common: everything but the way in which they are indexed.
template <class T>
class SharedList {
 public:
  HRESULT get_Count(int* count) const {
    *count = static_cast<int>(items_.size());
    return S_OK;
  }

  const std::vector<std::shared_ptr<T>>& items() const { return items_; }

 protected:
  HRESULT Append(const std::shared_ptr<T>& item) {
    return Guard([&] { items_.push_back(item); });
  }

  std::vector<std::shared_ptr<T>> items_;
};

namespace PKI::CAdES {

// The lists of the certificate and message objects. They count from 1.
template <class T>
class CPPCadesCollection : public SharedList<T> {
 public:
  HRESULT get_Item(int index, std::shared_ptr<T>* item) const {
    if (!Holds(index)) return E_INVALIDARG;
    *item = this->items_[index - 1];
    return S_OK;
  }

  HRESULT Add(const std::shared_ptr<T>& item) { return this->Append(item); }

  HRESULT Remove(int index) {
    if (!Holds(index)) return E_INVALIDARG;
    this->items_.erase(this->items_.begin() + (index - 1));
    return S_OK;
  }

  HRESULT Clear() {
    this->items_.clear();
    return S_OK;
  }

 private:
  bool Holds(int index) const { return index >= 1 && index <= std::ssize(this->items_); }
};

}  // namespace PKI::CAdES

namespace PKI::Enroll {

// The lists of the enrollment and provider-information objects. They count from 0 and only grow.
template <class T>
class CPPEnrollCollection : public SharedList<T> {
 public:
  virtual ~CPPEnrollCollection() = default;

  virtual HRESULT Add(const std::shared_ptr<T>& item) { return this->Append(item); }

  HRESULT get_Item(int index, std::shared_ptr<T>* item) const {
    if (index >= std::ssize(this->items_)) return E_INVALIDARG;
    if (index < 0) return E_FAIL;
    *item = this->items_[index];
    return S_OK;
  }
};

}  // namespace PKI::Enroll
}  // namespace Dedidav
