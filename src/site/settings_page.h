#pragma once

#include "base/text.h"

namespace Dedidav {

// Whether the address is that of the plug-in's settings page: in one of our browser extensions,
// or the file that the installer has put on this machine.
bool IsConfigurationPageUrl(const WString& address);

}  // namespace Dedidav
