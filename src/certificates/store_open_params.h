// How a store was opened, so that a certificate can find its way back to the one it came from.
#pragma once

#include "base/crypt_handles.h"
#include "base/text.h"

namespace Dedidav::PKI::CAdES {

struct StoreOpenParams {
  WString name;
  DWORD openFlags = 0;
  DWORD locationFlags = 0;
  bool fromSystemStore = false;

  // The flag that a store of copies needs to show the same certificates.
  DWORD archivedFlag() const { return openFlags & CERT_STORE_ENUM_ARCHIVED_FLAG; }
};

}  // namespace Dedidav::PKI::CAdES
