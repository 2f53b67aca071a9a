#include "support/module.h"
#include "support/resources.h"

namespace Dedidav {

std::string LoadText(UINT id) {
  LPCWSTR text = nullptr;  // with a capacity of 0 the call points it at the resource itself
  const int length = Check(LoadStringW(PluginModule(), id, reinterpret_cast<LPWSTR>(&text), 0));
  return ToNarrow(WStringView(text, length));
}

}  // namespace Dedidav
