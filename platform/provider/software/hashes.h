#pragma once

#include "provider/provider.h"
#include "provider/software/algorithms.h"

namespace Dedidav::Platform {

// An HMAC needs a symmetric key, and any other hash takes none: NTE_BAD_KEY.
std::unique_ptr<Hash> MakeHash(const DigestAlgorithm& algorithm, Key* macKey);

}  // namespace Dedidav::Platform
