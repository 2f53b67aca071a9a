// The GOST providers' filters on readers and media. They belong to the process, not to a context.
#pragma once

#include "base/bytes.h"

namespace Dedidav::Platform {

bool IsFilterParameter(DWORD parameter);
Bytes GetFilter(DWORD parameter);
void SetFilter(DWORD parameter, const BYTE* value);

// The two filters on readers choose among card readers, so only that on media can hide the disk.
bool FiltersAdmitDisk();

}  // namespace Dedidav::Platform
