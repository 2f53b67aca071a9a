/*
 * Wraps POSIX file calls so that their failures surface as thrown Windows errors. A failed call
 * leaves its reason in errno, which has to be looked at before another call can change it:
 * IsMissing picks out the absent file, and ThrowErrno turns the rest into an HRESULT. A Descriptor
 * owns each open number, so a throw half-way still closes the file.
 */
#include "system/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Dedidav::Platform {
namespace {

LONG ToWindowsError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EIO:
      return ERROR_IO_DEVICE;
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace

void ThrowErrno() { Throw(HRESULT_FROM_WIN32(ToWindowsError(errno))); }

// The same two errors that ToWindowsError reports as ERROR_PATH_NOT_FOUND.
bool IsMissing(int result) { return result < 0 && (errno == ENOENT || errno == ENOTDIR); }

// The constructor throws on a negative number, so what is closed here was really opened.
Descriptor::~Descriptor() { close(number_); }

Descriptor& DescriptorOf(HANDLE handle) {
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, which is no pointer, so it is refused
  // before the cast along with null.
  Require(handle != nullptr && handle != INVALID_HANDLE_VALUE, ERROR_INVALID_HANDLE);
  return *static_cast<Descriptor*>(handle);
}

std::string NativePath(LPCWSTR path) {
  Require(path != nullptr && *path != 0, ERROR_INVALID_PARAMETER);
  std::string native = ToNarrow(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

void SyncFolder(const std::string& path) {
  const Descriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Some file systems have no such operation, and say so with EINVAL.
  if (fsync(folder.get()) != 0 && errno != EINVAL) ThrowErrno();
}

void MakeFolders(const std::string& path, mode_t mode) {
  if (access(path.c_str(), F_OK) == 0) return;
  const std::size_t slash = path.rfind('/');
  // For "/a/b/c" where only "/a" exists, the calls go up to "/a", then make "/a/b" and "/a/b/c".
  // The root is never asked for.
  if (slash != std::string::npos && slash != 0) MakeFolders(path.substr(0, slash), mode);
  // EEXIST is no failure: another process may have made the folder since the check above.
  if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) ThrowErrno();
  // A new folder is an entry in its parent, so it is the parent that is synced.
  SyncFolder(path + "/..");
}

std::optional<SecretBytes> ReadWholeFile(const std::string& path) {
  // O_NONBLOCK, so that a pipe in the file's place is refused and not waited for.
  const int opened = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (IsMissing(opened)) return std::nullopt;
  const Descriptor file(opened);
  struct stat status {};
  CheckErrno(fstat(file.get(), &status));
  Require(S_ISREG(status.st_mode), E_ACCESSDENIED);

  SecretBytes content(status.st_size);
  std::size_t size = 0;
  while (size < content.size()) {
    const ssize_t count =
        CheckErrno(TEMP_FAILURE_RETRY(read(file.get(), &content[size], content.size() - size)));
    // The file became shorter after fstat; the resize below drops the unread rest. Bytes added
    // after fstat are not read.
    if (count == 0) break;
    size += count;
  }
  content.resize(size);
  return content;
}

void WriteAll(const Descriptor& file, ByteView bytes) {
  while (!bytes.empty()) {
    const ssize_t count = TEMP_FAILURE_RETRY(write(file.get(), bytes.data(), bytes.size()));
    // write may take only part, so the view moves on by what was taken. After a failure the
    // earlier part stays in the file.
    bytes = bytes.subspan(CheckErrno(count));
  }
}

}  // namespace Dedidav::Platform
