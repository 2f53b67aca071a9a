// What script values mean, the same for every class. A value of the wrong type throws E_INVALIDARG.
#pragma once

#include <string_view>

#include "nvcore/nvcore.h"
#include "script/browser.h"
#include "support/encoding.h"

namespace Dedidav {

// Takes a number, rounded half away from zero, that then lies in the 32-bit signed range. NaN, the
// infinities and every number beyond the range give E_INVALIDARG.
int NPVariantToInt(const NPVariant& value);

// The same for a 32-bit unsigned parameter, which also takes the numbers from 0x80000000 to
// 0xFFFFFFFF, as a page writes flags. A negative number stands for its 32 bits, as in C.
DWORD NPVariantToDword(const NPVariant& value);

// Takes a Bool only.
bool NPVariantToBool(const NPVariant& value);

// The UTF-8 bytes of a String, for as long as the value lives.
std::string_view NPVariantToString(const NPVariant& value);

// Takes any number but that of the binary encoding, which a script's text cannot carry.
EncodingType NPVariantToEncodingType(const NPVariant& value);

ContentEncoding NPVariantToContentEncoding(const NPVariant& value);

// Whether the text has the layout YYYY-MM-DDTHH:MM:SS.mmmZ.
bool IsIsoDateTimeString(std::string_view text);

// Takes a Date, or a text of that layout.
CDateTime NPVariantToDateTime(NPP npp, const NPVariant& value);

// Gives a Date, or the text where the page has no window object to make one with.
OwnedVariant DateTimeToNPVariant(NPP npp, const CDateTime& time);

// Copies the text into memory of the browser's.
OwnedVariant StringToNPVariant(std::string_view text);

constexpr NPVariant IntToNPVariant(int number) {
  return {NPVariantType_Int32, {.intValue = number}};
}

constexpr NPVariant BoolToNPVariant(bool flag) { return {NPVariantType_Bool, {.boolValue = flag}}; }

}  // namespace Dedidav
