// Win32's functions for files and folders: enough for a log, and for initialisation files.

#include <windows.h>

#include <fcntl.h>
#include <shlobj.h>
#include <sys/stat.h>

#include "system/profile.h"
#include "system/settings_text.h"
#include "system/status.h"
#include "system/text_answer.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

// What is written here tells what a user did, so it is that user's alone.
constexpr mode_t kFileMode = 0600;

// Blanks are trimmed from the file's text only, so a name passed with blanks around it matches
// nothing.
bool IsNamed(std::string_view text, LPCWSTR name) {
  return ToLowerAscii(TrimBlanks(text)) == ToLowerAscii(ToNarrow(name));
}

std::string_view Unquoted(std::string_view text) {
  // The size check keeps a lone quote from counting as both ends.
  const bool isQuoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
  return isQuoted ? text.substr(1, text.size() - 2) : text;
}

// The first "key=text" below "[section]"; names count in any letter case.
WString FindProfileString(ByteView content, LPCWSTR section, LPCWSTR key) {
  // Keys above the first section header are passed over.
  bool inSection = false;
  for (const std::string& text : SplitLines(content)) {
    const std::string_view line = TrimBlanks(text);
    // The first equals sign divides the line, so "a=b=c" gives key "a" the text "b=c".
    const std::size_t equals = line.find('=');
    if (line.starts_with('[')) {
      // For "[Log]" the bracket is at 4, so 3 characters are taken: "Log". Without a closing
      // bracket the rest of the line is the name. Each header sets the flag anew, so a section
      // that occurs twice is searched in both places.
      inSection = IsNamed(line.substr(1, line.rfind(']') - 1), section);
    } else if (inSection && equals != line.npos && IsNamed(line.substr(0, equals), key)) {
      // Trimming comes before unquoting, so blanks inside the quotes are kept.
      return ToWide(Unquoted(TrimBlanks(line.substr(equals + 1))));
    }
  }
  // GetPrivateProfileStringW catches this and keeps its fallback.
  Throw(ERROR_FILE_NOT_FOUND);
}

}  // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD sharing, void* security, DWORD disposition,
                   DWORD attributes, HANDLE model) {
  const HANDLE file = GuardApi([&]() -> HANDLE {
    // Only opening for appending, creating the file if needed, is supported; any other combination
    // is refused rather than approximated.
    Require(access == FILE_APPEND_DATA && sharing == (FILE_SHARE_READ | FILE_SHARE_WRITE) &&
                security == nullptr && disposition == OPEN_ALWAYS &&
                attributes == FILE_ATTRIBUTE_NORMAL && model == nullptr,
            ERROR_INVALID_PARAMETER);
    // O_APPEND puts each write at the file's current end, so processes that share a log do not
    // overwrite each other. The mode counts only when the file is created.
    return new Descriptor(
        open(NativePath(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode));
  });
  // GuardApi gives null on failure, but callers of CreateFileW test for INVALID_HANDLE_VALUE.
  return file != nullptr ? file : INVALID_HANDLE_VALUE;
}

BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void* overlapped) {
  return GuardApi([&] {
    Require(written != nullptr && overlapped == nullptr, ERROR_INVALID_PARAMETER);
    // WriteAll returns only once everything is written, so the count is either the full size or,
    // on failure, left untouched.
    WriteAll(DescriptorOf(file), {static_cast<const BYTE*>(data), size});
    *written = size;
  });
}

// A mutex's handle is an open file too (mutex.cpp).
BOOL CloseHandle(HANDLE object) {
  return GuardApi([&] { delete &DescriptorOf(object); });
}

DWORD GetFileAttributesW(LPCWSTR path) {
  struct stat status {};
  // Whatever makes stat fail gives the same answer, a folder that may not be searched as well as a
  // missing file.
  if (!GuardApi([&] { CheckErrno(stat(NativePath(path).c_str(), &status)); })) {
    return INVALID_FILE_ATTRIBUTES;
  }
  return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR out,
                               DWORD capacity, LPCWSTR path) {
  return GuardApi([&] {
    Require(section != nullptr && key != nullptr && out != nullptr && capacity != 0,
            ERROR_INVALID_PARAMETER);
    WString text = fallback != nullptr ? fallback : WIDE("");
    // This inner guard swallows a missing file, section or key. The text is assigned last, so it
    // still holds the fallback then.
    GuardApi([&] {
      const auto content = ReadWholeFile(NativePath(path));
      Require(content.has_value(), ERROR_FILE_NOT_FOUND);
      text = FindProfileString(*content, section, key);
    });
    // The count leaves out the terminator: a text that does not fit in a capacity of 8 gives 7.
    return PutText(text, out, capacity) ? Size(text) : capacity - 1;
  });
}

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE user, DWORD flags, LPWSTR out) {
  return Guard([&] {
    Require((folder == CSIDL_LOCAL_APPDATA || folder == CSIDL_COMMON_APPDATA) && user == nullptr &&
                flags == SHGFP_TYPE_CURRENT,
            E_INVALIDARG);
    // The local folder is the user's profile, the common one the machine's.
    const ProfileFolder home(folder == CSIDL_LOCAL_APPDATA ? Scope::kUser : Scope::kMachine);
    Require(PutText(ToWide(home.path()), out, MAX_PATH),
            HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE));
  });
}

int SHCreateDirectory(HWND, LPCWSTR path) {
  return GuardStatus([&] {
    // MakeFolders accepts a path that exists, so the refusal has to come first. A plain file at
    // the path is refused too.
    Require(GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES, ERROR_ALREADY_EXISTS);
    // This may be what makes one of the two profiles, so it has to give them their access.
    const std::string folder = NativePath(path);
    const bool isMachines = folder.starts_with(ProfileFolder(Scope::kMachine).PathOf(""));
    // The one mode goes to every folder that is missing on the way, not just the last.
    MakeFolders(folder, FolderMode(isMachines ? Scope::kMachine : Scope::kUser));
  });
}
