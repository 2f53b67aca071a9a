#include "keys/container_list.h"

namespace Dedidav {

std::vector<WString> ListContainerNames(HCRYPTPROV provider, DWORD flags) {
  std::vector<WString> names;
  Guard([&] {
    for (const Bytes& name : EnumProvParam(provider, PP_ENUMCONTAINERS, flags, CRYPT_NEXT)) {
      names.push_back(ToWide(UpToZero(AsText(name)), CP_ACP));
    }
  });
  return names;
}

}  // namespace Dedidav
