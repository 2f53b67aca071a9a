#pragma once

#include <windows.h>

#include <wincrypt.h>

namespace Dedidav::PKI::CAdES::CadesUtils {

// Throws NTE_BAD_PROVIDER when the administrator allows only GOST providers and this is not one.
void CheckProvType(HCRYPTPROV provider);

}  // namespace Dedidav::PKI::CAdES::CadesUtils
