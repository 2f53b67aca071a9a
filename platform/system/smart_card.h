// "Winscard.dll", on top of PC/SC Lite.
#pragma once

#include "system/built_in_library.h"

namespace Dedidav::Platform {

// It does not load on a machine that lacks PC/SC Lite.
extern const BuiltInLibrary kSmartCardLibrary;

}  // namespace Dedidav::Platform
