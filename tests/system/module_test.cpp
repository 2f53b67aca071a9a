/*
 * Tests how libraries are loaded and found: by module name and by relative path with a copied
 * library, and through structs whose members open a library and bind a function from it.
 */
#include "support/module.h"

#include <filesystem>

#include "support/expect.h"
#include "system/loaded_library.h"
#include "system/profile.h"

namespace Dedidav::Platform {
namespace {

namespace fs = std::filesystem;

TEST(Module, IsFoundByNameAndKnowsItsFolderWhateverTheWorkingDirectory) {
  const LockedFolder folder{ProfileFolder(Scope::kUser, "Inner")};
  const LibraryHandle original(
      LoadLibraryW(u"libassuan.so.0"));  // dialogs open it only when one is shown
  // The copy has a name that is not loaded yet, so the lookup after it has to fail.
  fs::copy_file(ModulePath(Check(GetModuleHandleW(u"libassuan.so.0"))), folder.PathOf("copy.dll"));
  EXPECT_LAST_ERROR(ERROR_MOD_NOT_FOUND, GetModuleHandleW(u"copy.dll"));

  const fs::path start = fs::current_path();
  // The relative path below starts at this folder; the old directory is back before the checks, so
  // they cannot lean on it.
  fs::current_path(ProfileFolder(Scope::kUser).path());
  const LibraryHandle library(LoadLibraryW(u"Inner\\copy.dll"));
  fs::current_path(start);

  EXPECT_EQ(GetModuleHandleW(u"COPY.dll"), library.get());
  // Appending an empty path adds the closing separator that FolderOf leaves on its result.
  EXPECT_EQ(ToNarrow(FolderOf(ModulePath(library.get()))), fs::canonical(folder.path()) / "");
  EXPECT_NE(GetProcAddress(library.get(), "assuan_new"), nullptr);
  EXPECT_LAST_ERROR(ERROR_PROC_NOT_FOUND, GetProcAddress(library.get(), "missing"));
  EXPECT_LAST_ERROR(ERROR_MOD_NOT_FOUND, LoadLibraryW(u"Inner\\missing.dll"));
}

struct Missing {
  const LoadedLibrary library_{"libzavuzed-missing.so.0"};
};

struct Incomplete {
  const LoadedLibrary library_{"libassuan.so.0"};
  void* const missing = library_.Bind<void>("assuan_missing");
};

TEST(LoadedLibrary, MissingLibraryOrFunctionIsAnErrorAtEachUse) {
  // The second pass shows that a failure is reported again and not just once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FAILS(ERROR_MOD_NOT_FOUND, Opened<Missing>());
    EXPECT_FAILS(ERROR_PROC_NOT_FOUND, Opened<Incomplete>());
  }
}

}  // namespace
}  // namespace Dedidav::Platform
