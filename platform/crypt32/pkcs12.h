// Opens a PFX file (RFC 7292).
#pragma once

#include <vector>

#include "base/text.h"
#include "ossl/ossl.h"

namespace Dedidav::Platform {

struct PfxKey {
  Ossl::Key key;
  DWORD keySpec;
};

struct PfxCertificate {
  Bytes encoded;
  WString friendlyName;
};

struct PfxContents {
  std::vector<PfxKey> keys;
  std::vector<PfxCertificate> certificates;
  std::vector<Bytes> crls;
};

// A wrong password throws ERROR_INVALID_PASSWORD.
PfxContents ReadPfx(ByteView pfx, WStringView password);

}  // namespace Dedidav::Platform
