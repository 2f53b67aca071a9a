// The lines of a settings file that people edit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace Dedidav::Platform {

// The mark with which a file of UTF-8 text may start.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Takes UTF-8, or UTF-16 after its byte-order mark as Windows' tools write it, with either line
// end.
std::vector<std::string> SplitLines(ByteView content);

// Without the blanks and tabs at both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace Dedidav::Platform
