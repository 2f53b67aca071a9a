// The providers that were opened for the private key of one certificate context.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "base/bytes.h"
#include "base/crypt_handles.h"

namespace Dedidav::Platform {

class AcquiredKeys {
 public:
  // A new provider context, which is the caller's. It gets the PIN of an earlier one that is still
  // open: this is how a PIN that was set on one acquisition reaches the signature of the next.
  CCryptProv Open(const CRYPT_KEY_PROV_INFO& link, bool silent);

  // A context that stays open with the certificate, for as long as the link stays the same.
  HCRYPTPROV OpenCached(const CRYPT_KEY_PROV_INFO& link, bool silent);

 private:
  void PassOnPin(HCRYPTPROV provider);

  std::recursive_mutex mutex_;
  std::vector<HCRYPTPROV> opened_;  // not owned

  // A silent context cannot ask for the PIN, and any other might: neither can stand for the other.
  std::map<bool, CCryptProv> cachedBySilence_;
  Bytes cachedLink_;
};

}  // namespace Dedidav::Platform
