#pragma once

#include <windows.h>

namespace Dedidav::PKI::CAdES {

// The content cipher that a page chooses: any numbers are kept, and only encryption checks them.
struct CPPCadesNVAlgorithmObject {
  int name = 25;
  int keyLength = 5;
};

// The OID of the content cipher. Throws E_INVALIDARG for a name outside 25, 35, 36, 45 and 46, or
// a key length other than 5.
const char* EncryptionAlgorithmToOid(const CPPCadesNVAlgorithmObject& algorithm);

}  // namespace Dedidav::PKI::CAdES
