// Facts about the machine.
#pragma once

#include <winsock2.h>

#include <iphlpapi.h>

#include "base/sized_call.h"

namespace Dedidav {

// Whether the system has CNG, so that a key handle may be one of its.
bool IsVistaOrLater();

// The first of the network adapters, which leads to the others; none when the list is empty.
Record<IP_ADAPTER_ADDRESSES> ListAdapters();

}  // namespace Dedidav
