// A value in regedit's text syntax, version 5.00:
//
//   value = ( "@" / quoted ) "=" ( quoted / "dword:" number / "hex" [ "(" number ")" ] ":" bytes )
//
// In a quoted text a backslash stands before a backslash or a quotation mark. Numbers are
// hexadecimal; bytes are pairs of such digits with commas between.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/registry_value.h"

namespace Dedidav::Platform {

// Nothing for a text that is not exactly one value.
std::optional<RegistryValue> ParseRegistryValue(std::string_view text);

std::string FormatRegistryValue(const RegistryValue& value);

}  // namespace Dedidav::Platform
