#pragma once

#include <windows.h>

#include <wincrypt.h>

#include <span>

namespace Dedidav::Platform {

// Every object identifier that has a name, group by group. The entries never move or change.
std::span<const CRYPT_OID_INFO> OidTable();

}  // namespace Dedidav::Platform
