// The key containers of a provider.
#pragma once

#include <vector>

#include "base/crypt_calls.h"

namespace Dedidav {

// `flags` go to PP_ENUMCONTAINERS, `nextFlag` is added after the first name. Throws the failure of
// the size query, which is ERROR_NO_MORE_ITEMS for a provider without containers.
std::vector<WString> ReadContainerNames(HCRYPTPROV provider, DWORD flags,
                                        DWORD nextFlag = CRYPT_NEXT);

// The same, but a list that cannot be read is empty.
std::vector<WString> ListContainerNames(HCRYPTPROV provider, DWORD flags);

}  // namespace Dedidav
