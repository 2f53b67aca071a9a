// zavuzed-host: loads the module as a browser does, and runs a script as a page.

#include <cstdio>
#include <filesystem>
#include <optional>

#include "base/text.h"
#include "host/globals.h"
#include "host/page.h"
#include "host/system.h"

namespace Dedidav::Host {
namespace {

constexpr const char* kUsage =
    "usage: zavuzed-host [--url URL] [--mime TYPE] [--user-agent TEXT] [--approve] SCRIPT.js "
    "[ARG...]\n";

enum ExitCode { kSuccess = 0, kFailure = 1, kBadUsage = 2 };

struct Command {
  std::string script;
  PageOptions page;
};

std::string FileUrl(const std::string& path) {
  const std::u8string absolute = std::filesystem::absolute(std::u8string(path.begin(), path.end()))
                                     .lexically_normal()
                                     .generic_u8string();
  // An absolute path without a leading slash, such as "C:/a.js", gets its third slash here.
  std::string url = absolute.starts_with(u8'/') ? "file://" : "file:///";
  for (const char8_t byte : absolute) {
    const bool plain = byte > ' ' && byte < 0x7F && byte != '%' && byte != '?' && byte != '#';
    url += plain ? std::string(1, char(byte)) : Format("%%%02X", unsigned{byte});
  }
  return url;
}

// Options end at the first word without "--", so words after the script go to the page even if
// they look like options.
std::optional<Command> ParseCommand(const std::vector<std::string>& words) {
  Command command;
  auto word = words.begin();
  for (; word != words.end() && word->starts_with("--"); ++word) {
    if (*word == "--approve") {
      command.page.approve = true;
      continue;
    }
    std::string* const value = *word == "--url"          ? &command.page.url
                               : *word == "--mime"       ? &command.page.mimeType
                               : *word == "--user-agent" ? &command.page.userAgent
                                                         : nullptr;
    // An unknown option is refused before `word` moves. Otherwise `word` steps onto the value here
    // and the loop steps past it, so "--url" as the last word is refused too.
    if (value == nullptr || ++word == words.end()) return std::nullopt;
    *value = *word;
  }
  if (word == words.end()) return std::nullopt;
  command.script = *word;
  command.page.arguments.assign(word + 1, words.end());
  if (command.page.url.empty()) command.page.url = FileUrl(command.script);
  return command;
}

ExitCode Main(const std::vector<std::string>& words) {
  const std::optional<Command> command = ParseCommand(words);
  if (!command) {
    std::fputs(kUsage, stderr);
    return kBadUsage;
  }
  // Read first, so that an unreadable script fails before the module is loaded.
  const std::string script = ReadWholeFile(command->script);
  const LoadedModule module;
  // The page is a temporary that ends with this statement. Its destructor calls the module's
  // functions, so it must be gone before `module` shuts down.
  Page(module.functions(), command->page).Run(script, command->script);
  return kSuccess;
}

}  // namespace
}  // namespace Dedidav::Host

int main(int argc, char** argv) {
  using namespace Dedidav::Host;
  try {
    return Main(CommandLine(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return kFailure;
  }
}
