// Finding and validating certification paths (RFC 5280, 6.1).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "crypt32/chain/finding.h"
#include "crypt32/chain/sources.h"

namespace Dedidav::Platform {

struct PathElement {
  PCCERT_CONTEXT certificate;
  DWORD errors = CERT_TRUST_NO_ERROR;
  Finding revocation{};

  // What OpenSSL is shown in place of the certificate, once the path is validated: a copy whose
  // DSA key carries the parameters that it inherits from its issuer's (RFC 5280, 6.1.4 (e)). Null
  // for most.
  std::shared_ptr<X509> completed{};
};

// A certification path: the end certificate first, the trust anchor (or the last certificate
// found) last.
using Path = std::vector<PathElement>;

DWORD ErrorsOf(const Path& path);

// The certificates as OpenSSL is to see them.
std::vector<X509*> ParsedPath(const Path& path);

// The first certification path without an error or, failing that, the best ranked: a signature
// that is not valid weighs most, then a partial chain, then an untrusted root, then any error but
// an unknown or offline revocation status, then any error. Each candidate is validated and then
// given to `checkFurther`, which may add errors of its own.
Path FindBestPath(PCCERT_CONTEXT certificate, const ChainSources& sources, TimePoint time,
                  const std::function<void(Path&)>& checkFurther);

}  // namespace Dedidav::Platform
