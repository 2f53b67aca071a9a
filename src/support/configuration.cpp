/*
 * Reads settings from the registry by path. CfgReadValue splits off the value's name, and
 * CfgOpenKey turns the rest into a key below HKEY_LOCAL_MACHINE, falling back to the current
 * user's branch when no root matches. Helpers throw on failure; Guard and CfgMapRegistryError turn
 * that into the small set of codes that callers see. CfgReadFlag chains the read and the
 * conversion to a number.
 */
#include "support/configuration.h"

#include <cstring>
#include <utility>

#include "base/process.h"

namespace Dedidav {
namespace {

constexpr std::size_t kLongestPath = 260;
constexpr std::size_t kLongestRegistryPath = 255;

struct Root {
  WStringView name;  // in lower case
  WStringView key;   // below HKEY_LOCAL_MACHINE
  // Added to the access rights on opening. KEY_WOW64_64KEY makes a 32-bit process see the 64-bit
  // registry too; 0 keeps the default view.
  REGSAM view = 0;
};

// Tried as prefixes, in this order.
constexpr Root kRoots[] = {
    {WIDE("\\global"), WIDE("SOFTWARE\\Dedidav\\Settings")},
    {WIDE("\\policies"), WIDE("SOFTWARE\\Policies")},
    {WIDE("\\syscontrol"), WIDE("SYSTEM\\CurrentControlSet\\Control")},
    {WIDE("\\config"), WIDE("SOFTWARE\\Dedidav\\Cryptography\\CurrentVersion")},
    {WIDE("\\apppath"), WIDE("SOFTWARE\\Dedidav\\Cryptography\\CurrentVersion\\AppPath")},
    {WIDE("\\cryptography64"), WIDE("SOFTWARE\\Microsoft\\Cryptography"), KEY_WOW64_64KEY},
    {WIDE("\\cryptography"), WIDE("SOFTWARE\\Microsoft\\Cryptography")},
};

// Each user has a key of the machine's, which also takes the paths that have no known root.
constexpr WStringView kLocalRoot = WIDE("\\local");
constexpr WStringView kUsersKey = WIDE("SOFTWARE\\Dedidav\\Settings\\Users\\");

// Two of the results are plain Windows codes. They are positive, so the SUCCEEDED macro would
// accept them: compare with 0 instead.
HRESULT CfgMapRegistryError(HRESULT error) {
  switch (error) {
    case S_OK:
      return S_OK;
    case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND):
      return ERROR_FILE_NOT_FOUND;
    case E_INVALIDARG:
      return ERROR_INVALID_PARAMETER;
    case E_ACCESSDENIED:
      return NTE_PERM;
    case HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY):
      return NTE_NO_MEMORY;
    default:
      return NTE_PROVIDER_DLL_FAIL;
  }
}

RegistryKey OpenMachineKey(WString path, REGSAM view) {
  // A path that names only a root can end in a backslash here: "\local\Name" leaves nothing after
  // "\local", which gives the user's key with "\" at its end.
  if (path.ends_with('\\')) path.pop_back();
  Require(path.size() <= kLongestRegistryPath, E_INVALIDARG);
  return RegistryKey::Open(HKEY_LOCAL_MACHINE, path.c_str(), KEY_QUERY_VALUE | view);
}

RegistryKey CfgOpenLocalKey(WStringView path) {
  WString user;
  // A user without a SID shares the key "Default", but a failure while looking up the SID is an
  // error and does not fall back to it.
  Require(Attempt([&] { user = CurrentUserSid().value_or(WIDE("Default")); }).has_value(),
          NTE_PROVIDER_DLL_FAIL);
  if (!path.starts_with('\\')) user += '\\';
  return OpenMachineKey(WString(kUsersKey).append(user).append(path), 0);
}

RegistryKey CfgOpenKey(WStringView path) {
  const WString lower = ToLowerAscii(path);
  // The first match wins, so "\cryptography64" has to stand before "\cryptography", which is a
  // prefix of it. Matching ignores ASCII case, and the rest of the path keeps its own:
  // "\Config\cades" opens "SOFTWARE\Dedidav\Cryptography\CurrentVersion\cades".
  for (const Root& root : kRoots) {
    if (!lower.starts_with(root.name)) continue;
    return OpenMachineKey(WString(root.key).append(path.substr(root.name.size())), root.view);
  }
  return CfgOpenLocalKey(lower.starts_with(kLocalRoot) ? path.substr(kLocalRoot.size()) : path);
}

}  // namespace

HRESULT CfgReadValue(WStringView path, CfgValueRecord* record) {
  return CfgMapRegistryError(Guard([&] {
    const std::size_t slash = path.rfind('\\');
    // Refuses a path without a backslash, one whose only backslash comes first, such as "\Name",
    // and one that ends in a backslash and so names no value.
    Require(
        path.size() <= kLongestPath && slash != 0 && slash != path.npos && slash + 1 != path.size(),
        E_INVALIDARG);
    auto value = CfgOpenKey(path.substr(0, slash)).Read(WString(path.substr(slash + 1)).c_str());
    Require(value.has_value(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    *record = std::move(*value);
  }));
}

HRESULT CfgValueToDword(const CfgValueRecord& record, DWORD* value) {
  std::optional<DWORD> number = record.AsDword();
  if (std::int64_t wide = 0; record.type == REG_QWORD && record.data.size() == sizeof wide) {
    // Copied because the bytes need not be aligned for a 64-bit read. As examples, -1 fits and
    // becomes 0xFFFFFFFF, while 2147483648 exceeds the signed range and is not taken.
    std::memcpy(&wide, record.data.data(), sizeof wide);
    if (std::in_range<std::int32_t>(wide)) number = static_cast<DWORD>(wide);
  }
  if (!number) return ERROR_FILE_INVALID;
  *value = *number;
  return S_OK;
}

HRESULT CfgReadFlag(WStringView path, bool* flag) {
  return Guard([&] {
    CfgValueRecord record;
    DWORD number = 0;
    CheckHr(CfgReadValue(path, &record));
    CheckHr(CfgValueToDword(record, &number));
    *flag = number != 0;
  });
}

}  // namespace Dedidav
