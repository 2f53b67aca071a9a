// A shared region is a file in memory, which others reach through /proc/PID/fd. Unlike a name in
// /dev/shm it cannot be taken by another user beforehand, and goes away with a killed process.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/process.h"
#include "system/file.h"

namespace Dedidav {
namespace Platform {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> FindMemoryFile(const std::string& name) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", ignored)) {
    if (fs::read_symlink(entry, ignored) == "/memfd:" + name + " (deleted)") return entry.path();
  }
  return std::nullopt;
}

class MemoryFile : public SharedRegion {
 public:
  MemoryFile(int file, bool isNew, std::size_t size) : file_(file), isNew_(isNew), size_(size) {
    if (isNew) {
      CheckErrno(ftruncate(file, static_cast<off_t>(size)));
      // Otherwise whoever shortened the file would crash this process at its next access.
      CheckErrno(fcntl(file, F_ADD_SEALS, F_SEAL_SHRINK));
    }
    Require(lseek(file, 0, SEEK_END) >= static_cast<off_t>(size), ERROR_INVALID_DATA);
    view_ = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (view_ == MAP_FAILED) ThrowErrno();
  }

  ~MemoryFile() override { munmap(view_, size_); }

  bool IsNew() const override { return isNew_; }

  void* Commit(std::size_t offset, std::size_t size) override {
    Require(offset <= size_ && size <= size_ - offset, ERROR_INVALID_PARAMETER);
    return static_cast<BYTE*>(view_) + offset;
  }

  // There are no named events: a watcher has inotify tell it that the file was touched.
  void Announce(const char*) override { futimens(file_.get(), nullptr); }

 private:
  Descriptor file_;
  bool isNew_;
  std::size_t size_;
  void* view_ = nullptr;
};

}  // namespace
}  // namespace Platform

std::unique_ptr<SharedRegion> SharedRegion::Open(const std::string& name, std::size_t size) {
  const auto existing = Platform::FindMemoryFile(name);
  const int file = existing ? open(existing->c_str(), O_RDWR | O_CLOEXEC)
                            : memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
  return std::make_unique<Platform::MemoryFile>(file, !existing, size);
}

}  // namespace Dedidav
