// The configuration tree: settings named by paths such as "\config\cades\Name", whose first part
// stands for a key of the machine's registry and whose last part is the name of a value.
//
// The results are Windows errors or HRESULTs: 0 is success, ERROR_FILE_NOT_FOUND "not configured".
// A failure leaves the output as it was.
#pragma once

#include "support/registry.h"

namespace Dedidav {

using CfgValueRecord = RegistryValue;

HRESULT CfgReadValue(WStringView path, CfgValueRecord* record);

// Takes a REG_DWORD, or a REG_QWORD that fits 32 bits with their sign.
HRESULT CfgValueToDword(const CfgValueRecord& record, DWORD* value);

// Whether the number at `path` is not 0.
HRESULT CfgReadFlag(WStringView path, bool* flag);

}  // namespace Dedidav
