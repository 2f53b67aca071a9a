/*
 * Keeps each profile as a folder of files that are replaced whole. The environment or a default
 * gives the folder, FileNameFor turns free names into file names, and readers go straight to a
 * path without a lock. A writer first constructs a LockedFolder, which holds the lock as long as
 * it lives. Write then fills a draft, flushes it and renames it over the target, and that order
 * lets readers see either the old file or the new one.
 */
#include "system/profile.h"

#include <fcntl.h>
#include <openssl/sha.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "base/damage.h"
#include "system/user.h"

namespace Dedidav::Platform {
namespace {

constexpr std::string_view kLockFile = ".lock";

// One name will do, since only the holder of the lock writes. It also means that what a killed
// writer left behind does not pile up.
constexpr std::string_view kNewFile = ".new";

constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPublicFile = 0644;

constexpr std::size_t kLongestFileName = 200;

std::string HomeOf(Scope scope) {
  if (scope == Scope::kMachine) return Environment("ZAVUZED_MACHINE_HOME").value_or("/etc/zavuzed");
  if (const auto home = Environment("ZAVUZED_HOME")) return *home;
  if (const auto data = Environment("XDG_DATA_HOME")) return *data + "/zavuzed";
  return UserHomeFolder() + "/.local/share/zavuzed";
}

bool IsPlain(char character) {
  const char lower = LowerAscii(character);
  return (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '-' ||
         lower == '_';
}

std::optional<struct stat> StatusOf(const std::string& path) {
  struct stat status {};
  const int result = stat(path.c_str(), &status);
  if (IsMissing(result)) return std::nullopt;
  CheckErrno(result);
  return status;
}

// A file system reuses the numbers of files, and its clock ticks more slowly than they can be
// written. The precise time keeps their versions apart.
void StampPrecisely(const Descriptor& file) {
  timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT}, {}};
  clock_gettime(CLOCK_REALTIME, &times[1]);
  CheckErrno(futimens(file.get(), times));
}

}  // namespace

std::string FileNameFor(std::string_view name) {
  std::string escaped;
  for (const char character : name) {
    // The percent sign is itself escaped, so different names stay different: "my key" becomes
    // "my%20key". Dots and slashes never get through.
    escaped += IsPlain(character) ? std::string(1, character) : "%" + ToHex(BytesOf(character));
  }
  if (!escaped.empty() && escaped.size() <= kLongestFileName) return escaped;

  BYTE digest[SHA256_DIGEST_LENGTH];
  Require(SHA256(AsBytes(name).data(), name.size(), digest) != nullptr, E_FAIL);
  const std::string ending = "~" + ToHex(digest);
  // An escaped name never has a tilde, so the two kinds cannot meet. The tilde and 64 digits take
  // 65 bytes, which leaves 135 for the start of the escaped name; an empty name becomes the ending
  // alone.
  return escaped.substr(0, kLongestFileName - ending.size()) + ending;
}

ProfileFolder::ProfileFolder(Scope scope, std::string_view subfolder)
    : scope_(scope), path_(HomeOf(scope)) {
  if (!subfolder.empty()) path_ = PathOf(subfolder);
}

std::string ProfileFolder::PathOf(std::string_view file) const {
  return path_ + "/" + std::string(file);
}

std::vector<std::string> ProfileFolder::List() const {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(path_, error)) {
    std::string name = entry.path().filename();
    if (!name.starts_with('.')) names.push_back(std::move(name));
  }
  // The helpers below judge by errno, while directory_iterator reports through `error`. A missing
  // folder then gives an empty list.
  errno = error.value();
  if (error && !IsMissing(-1)) ThrowErrno();
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<FileVersion> ProfileFolder::VersionOf(std::string_view file) const {
  const auto status = StatusOf(PathOf(file));
  if (!status) return std::nullopt;
  return FileVersion{static_cast<std::int64_t>(status->st_ino), status->st_size,
                     status->st_mtim.tv_sec, status->st_mtim.tv_nsec};
}

std::optional<SecretBytes> ProfileFolder::Read(std::string_view file) const {
  return ReadWholeFile(PathOf(file));
}

void ProfileFolder::ReportDamage(std::string_view file, std::string_view what) const {
  Dedidav::ReportDamage(PathOf(file) + ": " + std::string(what));
}

int OpenLockFile(const ProfileFolder& folder, std::string_view file) {
  MakeFolders(folder.path(), FolderMode(folder.scope()));
  return open(folder.PathOf(file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kPrivateFile);
}

LockedFolder::LockedFolder(const ProfileFolder& folder)
    : ProfileFolder(folder), lock_(OpenLockFile(folder, kLockFile)) {
  // The lock belongs to the open file, and each LockedFolder opens its own, so threads of one
  // process exclude each other too. A signal only restarts the wait.
  CheckErrno(TEMP_FAILURE_RETRY(flock(lock_.get(), LOCK_EX)));
}

void LockedFolder::Write(std::string_view file, ByteView content, Readers readers) const {
  const std::string target = PathOf(file);
  const std::string draft = PathOf(kNewFile);
  const bool isPublic = scope() == Scope::kMachine && readers == Readers::kEveryone;
  // A draft left by a killed writer would make O_EXCL fail below.
  unlink(draft.c_str());
  try {
    const Descriptor out(open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              isPublic ? kPublicFile : kPrivateFile));
    WriteAll(out, content);
    // For a file that exists, its old permissions override `readers`. They are set before the
    // rename, so the new content never appears under other ones.
    if (const auto old = StatusOf(target))
      CheckErrno(fchmod(out.get(), old->st_mode & ACCESSPERMS));
    StampPrecisely(out);
    // The content must reach the disk before the name points to it, or a power cut could leave an
    // incomplete file under the target's name.
    CheckErrno(fsync(out.get()));
    CheckErrno(std::rename(draft.c_str(), target.c_str()));
  } catch (...) {
    unlink(draft.c_str());
    throw;
  }
  // The rename changes the folder, which has to reach the disk separately.
  SyncFolder(path());
}

bool LockedFolder::Remove(std::string_view file) const {
  const int result = unlink(PathOf(file).c_str());
  if (IsMissing(result)) return false;
  CheckErrno(result);
  SyncFolder(path());
  return true;
}

}  // namespace Dedidav::Platform
