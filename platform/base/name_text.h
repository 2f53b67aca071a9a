// A distinguished name as text.
#pragma once

#include "base/crypt_handles.h"
#include "base/text.h"

namespace Dedidav {

// Empty for a name that cannot be rendered. By default the most specific attribute comes first.
inline WString NameText(CERT_NAME_BLOB name,
                        DWORD form = CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG) {
  WString text(CertNameToStrW(kAsnEncoding, &name, form, nullptr, 0), 0);
  const DWORD written =
      CertNameToStrW(kAsnEncoding, &name, form, text.data(), static_cast<DWORD>(text.size()));
  // Not cut at the first zero character, behind which a name could hide its true ending.
  text.resize(written == 0 ? 0 : written - 1);
  return text;
}

}  // namespace Dedidav
