#include "support/tracing/log_file.h"

#include <shlobj.h>

#include "base/bytes.h"
#include "support/module.h"
#include "support/tracing/settings.h"

namespace Dedidav::Tracing {

bool LogFile::Open(const WString& name) {
  if (!FolderOf(name).empty()) return OpenPath(name);
  for (const WString& dataFolder : DataFolders()) {
    const WString folder = dataFolder + WIDE("LogFiles");
    SHCreateDirectory(nullptr, folder.c_str());
    if (OpenPath(folder + WIDE("\\") + name)) return true;
  }
  return false;
}

// With this access the system moves to the end and writes in one step, so no line overwrites
// another.
bool LogFile::OpenPath(const WString& path) {
  const HANDLE file =
      CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  file_.reset(file);
  return true;
}

void LogFile::Write(std::string_view line) const {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  std::string text = Format("%04d/%02d/%02d %02d:%02d:%02d : ", now.wYear, now.wMonth, now.wDay,
                            now.wHour, now.wMinute, now.wSecond);
  for (const char character : line) {
    if (character == '\n') text += '\r';
    text += character;
  }
  DWORD written = 0;
  WriteFile(file_.get(), text.data(), Size(text), &written, nullptr);
}

}  // namespace Dedidav::Tracing
