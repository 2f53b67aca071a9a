// The key containers of a provider.
#pragma once

#include <vector>

#include "base/crypt_calls.h"

namespace Dedidav {

// `flags` go to PP_ENUMCONTAINERS. A list that cannot be read is empty.
std::vector<WString> ListContainerNames(HCRYPTPROV provider, DWORD flags);

}  // namespace Dedidav
