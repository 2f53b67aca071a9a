// The attributes of distinguished names that the text form knows by a key, as in "CN=".
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "base/der.h"
#include "base/text.h"

namespace Dedidav::Platform {

struct NameAttributeType {
  std::string_view oid;
  WStringView key;                     // what is written
  WStringView alias;                   // what is read as well; may be empty
  std::optional<Der::Tag> stringType;  // nothing for a DirectoryString, which has a choice
};

std::span<const NameAttributeType> NameAttributeTypes();

// Null for an attribute without a key.
const NameAttributeType* FindNameAttributeType(std::string_view oid);

}  // namespace Dedidav::Platform
