#include "system/settings_text.h"

#include <sstream>

#include "base/text.h"

namespace Dedidav::Platform {

std::vector<std::string> SplitLines(ByteView content) {
  constexpr std::string_view kUtf16Mark = "\xFF\xFE";
  std::string text(AsText(content));
  if (text.starts_with(kUtf16Mark)) text = ToNarrow(FromUtf16Bytes(content));
  if (text.starts_with(kUtf8Mark)) text.erase(0, kUtf8Mark.size());

  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
}

}  // namespace Dedidav::Platform
