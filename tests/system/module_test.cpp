#include "support/module.h"

#include <filesystem>

#include "support/expect.h"
#include "system/profile.h"

namespace Dedidav::Platform {
namespace {

namespace fs = std::filesystem;

TEST(Module, IsFoundByNameAndKnowsItsFolderWhateverTheWorkingDirectory) {
  const LockedFolder folder{ProfileFolder(Scope::kUser, "Inner")};
  fs::copy_file(ModulePath(Check(GetModuleHandleW(u"libassuan.so.0"))), folder.PathOf("copy.dll"));
  EXPECT_LAST_ERROR(ERROR_MOD_NOT_FOUND, GetModuleHandleW(u"copy.dll"));

  const fs::path start = fs::current_path();
  fs::current_path(ProfileFolder(Scope::kUser).path());
  const LibraryHandle library(LoadLibraryW(u"Inner\\copy.dll"));
  fs::current_path(start);

  EXPECT_EQ(GetModuleHandleW(u"COPY.dll"), library.get());
  EXPECT_EQ(ToNarrow(FolderOf(ModulePath(library.get()))), fs::canonical(folder.path()) / "");
  EXPECT_NE(GetProcAddress(library.get(), "assuan_new"), nullptr);
  EXPECT_LAST_ERROR(ERROR_PROC_NOT_FOUND, GetProcAddress(library.get(), "missing"));
  EXPECT_LAST_ERROR(ERROR_MOD_NOT_FOUND, LoadLibraryW(u"Inner\\missing.dll"));
}

}  // namespace
}  // namespace Dedidav::Platform
