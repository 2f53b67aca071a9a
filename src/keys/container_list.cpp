#include "keys/container_list.h"

namespace Dedidav {

std::vector<WString> ReadContainerNames(HCRYPTPROV provider, DWORD flags, DWORD nextFlag) {
  std::vector<WString> names;
  for (const Bytes& record : EnumProvParam(provider, PP_ENUMCONTAINERS, flags, nextFlag)) {
    // Some providers answer with an empty record now and then. It names no container, and an
    // empty name would open the user's default one.
    const std::string_view name = UpToZero(AsText(record));
    if (!name.empty()) names.push_back(ToWide(name, CP_ACP));
  }
  return names;
}

std::vector<WString> ListContainerNames(HCRYPTPROV provider, DWORD flags) {
  std::vector<WString> names;
  Attempt([&] { names = ReadContainerNames(provider, flags); });
  return names;
}

}  // namespace Dedidav
