#pragma once

#include "base/bytes.h"

namespace Dedidav::PKI::CAdES {

// The value of the machine-identity attribute, as of now. It is personal data: the local time, the
// machine's GUID and system, the user's name and the address of every network adapter. What cannot
// be read is left empty.
Bytes BuildMachineInfoAttributeValue();

}  // namespace Dedidav::PKI::CAdES
