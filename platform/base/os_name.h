#pragma once

#include <string>

namespace Dedidav {

// The system and its architecture, as in "Windows 10 x64"; empty when they cannot be read.
std::string GetOsName();

}  // namespace Dedidav
