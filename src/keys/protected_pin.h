#pragma once

#include <string>

#include "base/bytes.h"

namespace Dedidav {

// A PIN that is kept encrypted, and is in the clear only while a provider receives it.
class CProtectedPin {
 public:
  bool IsSet() const { return !sealed_.empty(); }

  // Overwrites `pin` with zeros. A failure leaves no PIN, not even the one kept before.
  void Set(std::string& pin);

  // Keeps a script's text in the ANSI code page, as a provider's own dialog would give it.
  void SetFromUtf8(std::string_view pin);

  // `parameter` is PP_KEYEXCHANGE_PIN or PP_SIGNATURE_PIN. Without a PIN, throws OLE_E_BLANK.
  void Apply(HCRYPTPROV provider, DWORD parameter) const;

 private:
  Bytes sealed_;
};

}  // namespace Dedidav
