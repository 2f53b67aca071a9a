// Modules. A handle is that of the dynamic loader, or the address of a built-in library.

#include <windows.h>

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstring>
#include <filesystem>

#include "system/built_in_library.h"
#include "system/file.h"
#include "system/smart_card.h"
#include "system/text_answer.h"

namespace Dedidav::Platform {
namespace {

namespace fs = std::filesystem;

constexpr const BuiltInLibrary* kBuiltInLibraries[] = {&kSmartCardLibrary};

// The handle is the address of the library's own record, so making one allocates nothing. The
// const_cast only satisfies the handle's type.
HMODULE HandleOf(const BuiltInLibrary* library) {
  return reinterpret_cast<HMODULE>(const_cast<BuiltInLibrary*>(library));
}

// Compares addresses without reading through the handle, so null and handles of the loader may be
// passed; they give null.
const BuiltInLibrary* AsBuiltIn(HMODULE module) {
  for (const BuiltInLibrary* library : kBuiltInLibraries) {
    if (HandleOf(library) == module) return library;
  }
  return nullptr;
}

HMODULE Load(const std::string& path) {
  for (const BuiltInLibrary* library : kBuiltInLibraries) {
    // The whole path has to be the name, in whatever ASCII case. A built-in library that fails to
    // load gives null and is not looked for on the disk.
    if (library->name == ToLowerAscii(path)) return library->load() ? HandleOf(library) : nullptr;
  }
  // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call.
  return static_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

// Takes no reference. The loader's name for the program is the empty text.
HMODULE LoadedModule(const std::string& loaderName) {
  // RTLD_NOLOAD finds a module only if it is loaded already; a null name stands for the program.
  void* const module =
      dlopen(loaderName.empty() ? nullptr : loaderName.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  Require(module != nullptr, ERROR_MOD_NOT_FOUND);
  // Even with RTLD_NOLOAD dlopen counts a reference, which is given back here. The handle stays
  // good only while someone else holds the module.
  dlclose(module);
  return static_cast<HMODULE>(module);
}

std::string LoaderNameOf(const std::string& fileName) {
  struct Search {
    const char* wanted;
    const char* found;
  } search = {fileName.c_str(), nullptr};
  const auto visit = [](dl_phdr_info* module, std::size_t, void* data) -> int {
    auto& search = *static_cast<Search*>(data);
    // Only the last part of the loader's path is compared, in any case: LIBM.SO.6 finds
    // /usr/lib/libm.so.6, while a wanted name with a folder finds nothing.
    if (strcasecmp(basename(module->dlpi_name), search.wanted) == 0)
      search.found = module->dlpi_name;
    // A result other than 0 ends the walk at the first match.
    return search.found != nullptr;
  };
  Require(dl_iterate_phdr(visit, &search) != 0, ERROR_MOD_NOT_FOUND);
  return search.found;
}

fs::path PathOf(HMODULE module) {
  link_map* entry = nullptr;
  if (module != nullptr) {
    // The test for a built-in library comes first, because dlinfo would take its address for a
    // handle of the loader.
    Require(AsBuiltIn(module) == nullptr && dlinfo(module, RTLD_DI_LINKMAP, &entry) == 0,
            ERROR_MOD_NOT_FOUND);
  }
  if (entry == nullptr || *entry->l_name == 0) return fs::read_symlink("/proc/self/exe");

  // The loader's name may be relative to what was the working directory then; its origin is not.
  char origin[PATH_MAX];
  Require(dlinfo(module, RTLD_DI_ORIGIN, origin) == 0, ERROR_MOD_NOT_FOUND);
  // Only the folder is resolved; the file keeps the name it was loaded by, even if that is a link.
  return fs::weakly_canonical(origin) / basename(entry->l_name);
}

}  // namespace
}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

HMODULE GetModuleHandleW(LPCWSTR name) {
  return GuardApi(
      [&] { return LoadedModule(name == nullptr ? "" : LoaderNameOf(NativePath(name))); });
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR address, HMODULE* module) {
  return GuardApi([&] {
    constexpr DWORD kSupported =
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    Require(flags == kSupported && module != nullptr, ERROR_INVALID_PARAMETER);
    Dl_info symbol{};
    void* entry = nullptr;
    Require(dladdr1(address, &symbol, &entry, RTLD_DL_LINKMAP) != 0, ERROR_MOD_NOT_FOUND);
    *module = LoadedModule(static_cast<link_map*>(entry)->l_name);
  });
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR out, DWORD capacity) {
  return GuardApi([&] {
    const WString path = ToWide(PathOf(module).native());
    if (PutText(path, out, capacity)) return Size(path);
    // A path that does not fit is reported by returning the capacity, so the error is set by hand;
    // throwing it would lose that result.
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return capacity;
  });
}

HMODULE LoadLibraryW(LPCWSTR path) { return LoadLibraryExW(path, nullptr, 0); }

// Where a library's own libraries are looked for is written in it, so the flag has nothing to
// alter.
HMODULE LoadLibraryExW(LPCWSTR path, HANDLE reserved, DWORD flags) {
  return GuardApi([&] {
    // Whatever the flags, the working directory is never searched here.
    Require(reserved == nullptr &&
                (flags & ~(LOAD_WITH_ALTERED_SEARCH_PATH | LOAD_LIBRARY_SEARCH_SYSTEM32)) == 0,
            ERROR_INVALID_PARAMETER);
    const HMODULE module = Load(NativePath(path));
    Require(module != nullptr, ERROR_MOD_NOT_FOUND);
    return module;
  });
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  return GuardApi([&] {
    Require(module != nullptr, ERROR_MOD_NOT_FOUND);
    const BuiltInLibrary* const builtIn = AsBuiltIn(module);
    // A value below 0x10000 is an ordinal, not a pointer to a name: 12 is looked up as
    // "Ordinal12".
    const std::string symbol =
        IS_INTRESOURCE(name) ? "Ordinal" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name;
    void* const function =
        builtIn != nullptr ? builtIn->find(symbol) : dlsym(module, symbol.c_str());
    Require(function != nullptr, ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<FARPROC>(function);
  });
}

BOOL FreeLibrary(HMODULE module) {
  return GuardApi([&] {
    // The order keeps the address of a built-in library, for which nothing is released, away from
    // dlclose.
    Require(module != nullptr && (AsBuiltIn(module) != nullptr || dlclose(module) == 0),
            ERROR_INVALID_HANDLE);
  });
}

UINT SetErrorMode(UINT mode) {
  static std::atomic<UINT> current = 0;
  // The mode is only remembered. The answer is the previous one, 0 at first.
  return current.exchange(mode);
}
