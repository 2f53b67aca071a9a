#pragma once

#include <optional>
#include <vector>

#include "base/bytes.h"
#include "base/text.h"

namespace Dedidav {

// The conversions give nothing for a value of another type, or one that is ill-formed.
struct RegistryValue {
  WString name;
  DWORD type = REG_NONE;
  Bytes data;

  std::optional<DWORD> AsDword() const;                 // REG_DWORD
  std::optional<WString> AsText() const;                // REG_SZ, or REG_EXPAND_SZ as it stands
  std::optional<std::vector<WString>> AsTexts() const;  // REG_MULTI_SZ
};

}  // namespace Dedidav
