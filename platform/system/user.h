// The user who runs the process.
#pragma once

#include <optional>
#include <string>

namespace Dedidav::Platform {

// Nothing for a variable that is not set or empty.
std::optional<std::string> Environment(const char* name);

std::string UserHomeFolder();

}  // namespace Dedidav::Platform
