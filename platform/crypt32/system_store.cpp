#include "crypt32/system_store.h"

#include <unistd.h>

#include <cerrno>

#include "crypt32/store.h"
#include "ossl/ossl.h"

namespace Dedidav::Platform {
namespace {

constexpr std::string_view kRoot = "root";

// These exist in every profile, even before they have a folder.
constexpr std::string_view kStandardStores[] = {"my", kRoot, "ca", "addressbook", "request"};

Scope ScopeOf(DWORD flags) {
  const bool isUsers = (flags & CERT_SYSTEM_STORE_CURRENT_USER) != 0;
  Require(isUsers != ((flags & CERT_SYSTEM_STORE_LOCAL_MACHINE) != 0), E_INVALIDARG);
  return isUsers ? Scope::kUser : Scope::kMachine;
}

// Whether the folder may be changed or, while it is missing, be made.
bool IsWritable(std::string path) {
  while (access(path.c_str(), W_OK) != 0) {
    const std::size_t slash = path.rfind('/');
    if (errno != ENOENT || path == "/" || path == ".") return false;
    path = slash == std::string::npos ? "." : path.substr(0, std::max<std::size_t>(slash, 1));
  }
  return true;
}

// Shelves stay for the life of the process, since every chain opens the same few stores anew.
std::shared_ptr<Shelf> ShelfOf(const ProfileFolder& folder) {
  Ossl::Start();  // first, so that at exit OpenSSL outlives the parsed keys on the shelves
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<Shelf>> shelves;
  const std::lock_guard lock(mutex);
  std::shared_ptr<Shelf>& shelf = shelves[folder.path()];
  if (!shelf) shelf = std::make_shared<Shelf>(StoreFolder(folder));
  return shelf;
}

}  // namespace

StoreHandle OpenSystemStore(std::string_view name, DWORD flags) {
  const std::string lowerName = ToLowerAscii(name);
  const ProfileFolder folder(ScopeOf(flags), "stores/" + FileNameFor(lowerName));
  const bool isReadOnly = (flags & CERT_STORE_READONLY_FLAG) != 0;
  const bool exists = std::ranges::count(kStandardStores, lowerName) != 0 || folder.VersionOf(".");

  if (exists) {
    Require((flags & CERT_STORE_CREATE_NEW_FLAG) == 0, ERROR_FILE_EXISTS);
    Require(isReadOnly || IsWritable(folder.path()), E_ACCESSDENIED);
  } else {
    Require(!isReadOnly && (flags & CERT_STORE_OPEN_EXISTING_FLAG) == 0, ERROR_FILE_NOT_FOUND);
    const LockedFolder made(folder);
  }
  return Store::Open(
      {ShelfOf(folder), flags, folder.scope() == Scope::kUser && lowerName == kRoot});
}

}  // namespace Dedidav::Platform
