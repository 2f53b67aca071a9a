// The software providers' one reader, which is the disk, and the names of the containers in it.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"

namespace Dedidav::Platform {

// For PP_ENUMREADERS.
Bytes DiskReaderRecord(bool withMedia);

// Not removable, and no token that computes by itself.
constexpr BYTE kDiskCarrierFlags = 0;

// `flags` may hold CRYPT_UNIQUE (HDIMAGE\name) and CRYPT_FULL_NAMES (\\.\HDIMAGE\name).
std::string QualifiedContainerName(std::string_view shortName, DWORD flags);

// The inverse. Empty for what names no container in this reader.
std::string_view ShortContainerName(std::string_view name);

}  // namespace Dedidav::Platform
