#pragma once

#include <windows.h>

#include <string>

#include "support/string_table.h"

namespace Dedidav {

// A text of the string table, in UTF-8.
std::string LoadText(UINT id);

}  // namespace Dedidav
