// What the system's installer knows of the products and files that build_settings.h identifies.
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"
#include "build_settings.h"

namespace Dedidav {

// Nothing when the product is not installed.
std::optional<WString> InstalledVersion(LPCWSTR product);

// Nothing unless the product has installed the component on this machine and its file is there.
std::optional<WString> InstalledPath(LPCWSTR product, LPCWSTR component);

// The products that have installed the component.
std::vector<WString> ProductsWith(LPCWSTR component);

}  // namespace Dedidav
