// A certificate or CRL with its properties.
#pragma once

#include <map>

#include "crypt32/content.h"

namespace Dedidav::Platform {

// Each value is in the form that a serialized store has for it.
using Properties = std::map<DWORD, Bytes>;

struct Item {
  std::shared_ptr<const Content> content;
  Properties properties;
};

// Without properties.
inline Item MakeItem(ContentKind kind, ByteView encoded) {
  return {std::make_shared<const Content>(kind, encoded), {}};
}

// False for the properties that are computed when asked for, and for those that hold a handle or
// an address on Windows. No caller and no file can set them.
bool IsStoredProperty(DWORD id);

}  // namespace Dedidav::Platform
