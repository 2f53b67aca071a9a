// The named stores of the user and of the machine.
#pragma once

#include <string_view>

#include "base/crypt_handles.h"

namespace Dedidav::Platform {

// `flags` are CertOpenStore's, with one location. Nothing is read before it is asked for, and all
// handles of one store share what has been read.
StoreHandle OpenSystemStore(std::string_view name, DWORD flags);

}  // namespace Dedidav::Platform
