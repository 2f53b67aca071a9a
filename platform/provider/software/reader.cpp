/*
 * Builds and takes apart the names of disk containers, using the same prefixes in both directions,
 * so that what one function adds the other can strip.
 */
#include "provider/software/reader.h"

#include <gost_provider.h>

#include "provider/provider.h"

namespace Dedidav::Platform {
namespace {

constexpr const char* kReaderName = GOST_MEDIA_DISK;

std::string ReaderPrefix() { return std::string(GOST_DEVICE_PREFIX) + kReaderName + '\\'; }
std::string MediaPrefix() { return std::string(GOST_MEDIA_DISK) + '\\'; }

}  // namespace

Bytes DiskReaderRecord(bool withMedia) {
  Bytes record = TextParam("Disk");
  Append(record, TextParam(kReaderName));
  if (withMedia) {
    Append(record, TextParam(GOST_MEDIA_DISK));
    record.push_back(kDiskCarrierFlags);
  }
  return record;
}

std::string QualifiedContainerName(std::string_view shortName, DWORD flags) {
  std::string name;
  if ((flags & CRYPT_FULL_NAMES) != 0) name += ReaderPrefix();
  if ((flags & CRYPT_UNIQUE) != 0) name += MediaPrefix();
  return name.append(shortName);
}

std::string_view ShortContainerName(std::string_view name) {
  // The order mirrors QualifiedContainerName: with both flags the reader prefix stands before the
  // media prefix, so it has to come off first. A name that still holds a backslash afterwards
  // gives an empty view.
  for (const std::string& prefix : {ReaderPrefix(), MediaPrefix()}) {
    if (name.starts_with(prefix)) name.remove_prefix(prefix.size());
  }
  return name.find('\\') == std::string_view::npos ? name : std::string_view();
}

}  // namespace Dedidav::Platform
