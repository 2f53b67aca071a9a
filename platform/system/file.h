// What the layer's users of POSIX files have in common.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "base/bytes.h"
#include "base/text.h"

namespace Dedidav::Platform {

// Throws the Windows error that is closest to `errno`.
[[noreturn]] void ThrowErrno();

// For calls that answer -1 and leave the reason in `errno`.
template <class T>
T CheckErrno(T result) {
  if (result < 0) ThrowErrno();
  return result;
}

// Whether such a call failed because there is no such file.
bool IsMissing(int result);

// The owner of a file descriptor.
class Descriptor {
 public:
  // Takes the result of the call that opened it, and throws when that failed.
  explicit Descriptor(int number) : number_(CheckErrno(number)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();

  int get() const { return number_; }

 private:
  int number_;
};

// The descriptor behind a HANDLE of the layer's own, made by CreateFileW or CreateMutexW; a null or
// invalid handle gives ERROR_INVALID_HANDLE.
Descriptor& DescriptorOf(HANDLE handle);

// A path as Win32 callers write it, with either kind of slash, in the form that POSIX takes.
std::string NativePath(LPCWSTR path);

// Puts on the disk which files the folder holds.
void SyncFolder(const std::string& path);

// Makes a folder and those above it that are missing.
void MakeFolders(const std::string& path, mode_t mode);

// Nothing when there is no such file.
std::optional<SecretBytes> ReadWholeFile(const std::string& path);

void WriteAll(const Descriptor& file, ByteView bytes);

}  // namespace Dedidav::Platform
