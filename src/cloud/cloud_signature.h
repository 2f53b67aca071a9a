// Requests that go from a page straight to the cloud client library. Only the library knows what
// their arguments mean. Both throw.
#pragma once

#include <string>

#include "base/bytes.h"
#include "base/text.h"

namespace Dedidav::PKI::CAdES {

Bytes CloudShowDocGetConfirm(const std::string& first, const std::string& second,
                             const std::string& third, const WString& fourth, ByteView document);

void CloudImportEncryptedKey(const std::string& first, const WString& second,
                             const std::string& third, ByteView key, int number,
                             const std::string& last);

}  // namespace Dedidav::PKI::CAdES
