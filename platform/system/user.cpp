#include "system/user.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "base/process.h"
#include "system/text_answer.h"

namespace Dedidav::Platform {
namespace {

std::string AccountField(char* passwd::*field) {
  constexpr std::size_t kRoomForTexts = 16384;
  std::vector<char> texts(kRoomForTexts);
  passwd account{};
  passwd* found = nullptr;
  getpwuid_r(geteuid(), &account, texts.data(), texts.size(), &found);
  Require(found != nullptr, HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  return account.*field;
}

}  // namespace

std::optional<std::string> Environment(const char* name) {
  const char* const value = std::getenv(name);
  if (value == nullptr || *value == 0) return std::nullopt;
  return value;
}

std::string UserHomeFolder() {
  const auto home = Environment("HOME");
  return home ? *home : AccountField(&passwd::pw_dir);
}

}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

// S-1-22-1 is the authority under which the users of Unix systems are numbered.
std::optional<WString> Dedidav::CurrentUserSid() {
  return ToWide(Format("S-1-22-1-%u", geteuid()));
}

BOOL GetUserNameW(LPWSTR out, DWORD* size) {
  return GuardApi([&] {
    Require(size != nullptr, ERROR_INVALID_PARAMETER);
    const WString name = ToWide(AccountField(&passwd::pw_name));
    const bool fits = PutText(name, out, *size);
    *size = Size(name) + 1;
    Require(fits, ERROR_INSUFFICIENT_BUFFER);
  });
}
