/*
 * Stores each key container as one file in the profile folder that its key set selects. Every read
 * goes through ReadFile, which decodes the content and holds the name inside against the file's
 * own. Create and Update keep a LockedFolder from their check or load to their write, so that the
 * two form one step.
 */
#include "provider/software/container_file.h"

#include "system/profile.h"

namespace Dedidav::Platform {
namespace {

ProfileFolder FolderOf(KeySet keySet) {
  return ProfileFolder(keySet.machine ? Scope::kMachine : Scope::kUser,
                       keySet.family == Family::kGost ? "containers/gost" : "containers/rsa");
}

Container ReadFile(const ProfileFolder& folder, const std::string& file) {
  const std::optional<SecretBytes> content = folder.Read(file);
  Require(content.has_value(), NTE_BAD_KEYSET);
  Container container = DecodeContainer(*content);
  // A container's file copied under another's file name still decodes, but is refused here.
  Require(FileNameFor(container.name) == file, NTE_KEYSET_ENTRY_BAD);
  return container;
}

}  // namespace

std::vector<std::string> ListContainers(KeySet keySet) {
  const ProfileFolder folder = FolderOf(keySet);
  std::vector<std::string> names;
  for (const std::string& file : folder.List()) {
    // The name is added only once ReadFile has returned, so a file that throws adds nothing and
    // the loop goes on.
    if (!Attempt([&] { names.push_back(ReadFile(folder, file).name); })) {
      folder.ReportDamage(file, "the key container");
    }
  }
  std::ranges::sort(names);
  return names;
}

void ContainerFile::Create(Container container) const {
  // ReadFile would refuse the stored file if the name inside were not this one.
  container.name = name_;
  const LockedFolder folder(FolderOf(keySet_));
  Require(!folder.VersionOf(FileNameFor(name_)), NTE_EXISTS);
  folder.Write(FileNameFor(name_), EncodeContainer(container));
}

Container ContainerFile::Load() const { return ReadFile(FolderOf(keySet_), FileNameFor(name_)); }

void ContainerFile::Update(const std::function<void(Container&)>& change) const {
  const LockedFolder folder(FolderOf(keySet_));
  Container container = Load();
  change(container);
  folder.Write(FileNameFor(name_), EncodeContainer(container));
}

void ContainerFile::Remove() const {
  Require(LockedFolder(FolderOf(keySet_)).Remove(FileNameFor(name_)), NTE_BAD_KEYSET);
}

}  // namespace Dedidav::Platform
