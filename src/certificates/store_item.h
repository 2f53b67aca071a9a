#pragma once

#include <vector>

#include "base/error.h"

namespace Dedidav::PKI::CAdES {

// How the collections over a store are indexed: from 1, and with the store's own error for an item
// that it does not have.
template <class T>
const T& StoreItem(const std::vector<T>& items, int index) {
  Require(index != 0, E_INVALIDARG);
  Require(index > 0 && index <= std::ssize(items), CRYPT_E_NOT_FOUND);
  return items[index - 1];
}

}  // namespace Dedidav::PKI::CAdES
