// Arguments that the encryption objects read without a test of their type.
#pragma once

#include <optional>

#include "script/conversions.h"

namespace Dedidav::PKI::CAdES {

// Whether a piece is the last: a Bool, or a number that is not 0. Anything else, and no argument,
// count as true.
inline bool IsFinalPiece(const std::optional<NPVariant>& value) {
  if (!value) return true;
  if (value->type == NPVariantType_Bool) return value->value.boolValue;
  const bool number = value->type == NPVariantType_Int32 || value->type == NPVariantType_Double;
  return !number || NPVariantToInt(*value) != 0;
}

// A number; anything else reads as 0.
inline int AnyNumber(const NPVariant& value) {
  const bool number = value.type == NPVariantType_Int32 || value.type == NPVariantType_Double;
  return number ? NPVariantToInt(value) : 0;
}

}  // namespace Dedidav::PKI::CAdES
