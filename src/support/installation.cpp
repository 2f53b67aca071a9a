#include "support/installation.h"

#include <msi.h>

namespace Dedidav {

std::optional<WString> InstalledVersion(LPCWSTR product) {
  const auto ask = [&](LPWSTR out, DWORD* size) {
    return MsiGetProductInfoW(product, WIDE("VersionString"), out, size) == ERROR_SUCCESS;
  };
  DWORD size = 0;
  if (!ask(nullptr, &size)) return std::nullopt;
  WString version(++size, 0);
  if (!ask(version.data(), &size)) return std::nullopt;
  return version.c_str();
}

std::optional<WString> InstalledPath(LPCWSTR product, LPCWSTR component) {
  WCHAR path[MAX_PATH + 1] = {};
  DWORD size = std::size(path);
  if (MsiGetComponentPathW(product, component, path, &size) != INSTALLSTATE_LOCAL) {
    return std::nullopt;
  }
  return path;
}

std::vector<WString> ProductsWith(LPCWSTR component) {
  constexpr std::size_t kProductCodeLength = 38;
  std::vector<WString> products;
  WCHAR product[kProductCodeLength + 1] = {};
  for (DWORD index = 0; MsiEnumClientsW(component, index, product) == ERROR_SUCCESS; ++index) {
    products.emplace_back(product);
  }
  return products;
}

}  // namespace Dedidav
