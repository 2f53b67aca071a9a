// The files in which the user's and the machine's keys, certificates and settings are kept.
//
// A file is only ever replaced whole, so readers need no lock and never see half of a change.
// Failures are thrown as Windows errors: ERROR_ACCESS_DENIED, ERROR_DISK_FULL and so on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "system/file.h"

namespace Dedidav::Platform {

enum class Scope { kUser, kMachine };

// The permissions of a new folder: the user's are for nobody else.
constexpr mode_t FolderMode(Scope scope) { return scope == Scope::kUser ? 0700 : 0755; }

// Who may read a file of the machine's. The user's files are the user's alone in any case.
enum class Readers { kOwner, kEveryone };

// Differs after every replacement of a file, for those who cache what they have parsed.
using FileVersion = std::array<std::int64_t, 4>;

// The file name for a name that a page chose: never empty, hidden or special, without separators,
// at most 200 bytes, and different for different names (letter case counts). It cannot be turned
// back, so a file whose name is to be listed holds that name.
std::string FileNameFor(std::string_view name);

// A folder of a profile. One that does not exist is empty; nothing is made before a write.
class ProfileFolder {
 public:
  // `subfolder` may have several levels, such as "stores/" + FileNameFor(name).
  explicit ProfileFolder(Scope scope, std::string_view subfolder = {});

  Scope scope() const { return scope_; }
  const std::string& path() const { return path_; }
  std::string PathOf(std::string_view file) const;

  // The names of its files and folders in ascending order, without hidden ones.
  std::vector<std::string> List() const;

  // Both give nothing when there is no such file. Take the version first, then read.
  std::optional<FileVersion> VersionOf(std::string_view file) const;
  std::optional<SecretBytes> Read(std::string_view file) const;

  // Traces that the file, or the item of it that `what` names, is being skipped.
  void ReportDamage(std::string_view file, std::string_view what) const;

 private:
  Scope scope_;
  std::string path_;
};

// Opens a hidden file of the folder, made empty where missing, on which to take a lock: ".lock"
// for the right to change the folder, others for locks of other names. Makes the folder too.
int OpenLockFile(const ProfileFolder& folder, std::string_view file);

// The right to change a folder, which one thread of one process has at a time: lock, read, write.
// Makes the folder when it is missing. Locking a folder twice in one thread would wait for ever.
class LockedFolder : public ProfileFolder {
 public:
  explicit LockedFolder(const ProfileFolder& folder);

  // When this returns the file is on the disk; when it fails or is killed the old one is intact.
  // A file that is replaced keeps its permissions.
  void Write(std::string_view file, ByteView content, Readers readers = Readers::kOwner) const;

  // False when there was no such file.
  bool Remove(std::string_view file) const;

 private:
  Descriptor lock_;
};

}  // namespace Dedidav::Platform
