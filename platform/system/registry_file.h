// user.reg and machine.reg, the two files that hold the registry.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/registry_value.h"
#include "system/profile.h"

namespace Dedidav::Platform {

// One of the files as it was when it was read. People edit them, so a change leaves every other
// line as it is: comments, and what cannot be understood, too.
//
// Keys are named by their path below the file's root, without regard to letter case.
class RegistryFile {
 public:
  explicit RegistryFile(const ProfileFolder& folder);

  // Nothing when the key does not exist. Of two values with one name the later counts.
  std::optional<std::vector<RegistryValue>> ValuesOf(WStringView key) const;

  void AddKey(WStringView key);
  void SetValue(WStringView key, const RegistryValue& value);
  void Save(const LockedFolder& folder) const;

 private:
  struct Entry {
    std::string text;                         // its lines as they stand in the file
    std::optional<std::string> section = {};  // for a heading or a value, in lower case
    std::optional<RegistryValue> value = {};
  };

  void Parse(const std::vector<std::string>& lines, const ProfileFolder& folder);
  std::string FullName(WStringView key) const;

  std::string_view fileName_;
  std::string_view root_;
  std::vector<Entry> entries_;
  bool hasUtf8Mark_ = false;  // kept when the file is written
};

std::string_view RegistryFileName(Scope scope);

// The file as it stands, read anew only when it has changed since it was last read: for reading
// alone. A change goes through a file read under the folder's lock.
std::shared_ptr<const RegistryFile> CurrentRegistryFile(Scope scope);

// Null when there is no value of that name, in any letter case.
const RegistryValue* FindValue(const std::vector<RegistryValue>& values, WStringView name);

}  // namespace Dedidav::Platform
