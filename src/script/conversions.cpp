#include "script/conversions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace Dedidav {
namespace {

// Year, month, day, hour, minute, second and millisecond.
using DateFields = std::array<int, 7>;
constexpr std::size_t kMonth = 1;

// Only the layout is checked here; whether the fields name a moment is for CDateTime to say.
std::optional<DateFields> ParseIsoDateTime(std::string_view text) {
  struct Field {
    std::size_t length;
    char delimiter;
  };
  constexpr Field kLayout[] = {{4, '-'}, {2, '-'}, {2, 'T'}, {2, ':'},
                               {2, ':'}, {2, '.'}, {3, 'Z'}};

  DateFields fields{};
  for (auto field = fields.begin(); const auto [length, delimiter] : kLayout) {
    if (text.find(delimiter) != length) return std::nullopt;
    // Digits only, all of them: no sign and no space.
    const char* const end = text.data() + length;
    if (text.front() == '-' || std::from_chars(text.data(), end, *field++).ptr != end) {
      return std::nullopt;
    }
    text.remove_prefix(length + 1);
  }
  return text.empty() ? std::optional(fields) : std::nullopt;
}

OwnedVariant CallMethod(NPP npp, NPObject* object, const char* name,
                        std::initializer_list<NPVariant> arguments = {}) {
  OwnedVariant result;
  Require(NPN_Invoke(npp, object, NPN_GetStringIdentifier(name), arguments, result.put()), E_FAIL);
  return result;
}

DateFields ReadDateObject(NPP npp, NPObject* date) {
  constexpr const char* kGetters[] = {"getUTCFullYear",    "getUTCMonth",   "getUTCDate",
                                      "getUTCHours",       "getUTCMinutes", "getUTCSeconds",
                                      "getUTCMilliseconds"};
  DateFields fields{};
  for (auto field = fields.begin(); const char* getter : kGetters) {
    *field++ = NPVariantToInt(CallMethod(npp, date, getter).get());
  }
  Require(fields[kMonth] < 12, E_INVALIDARG);
  ++fields[kMonth];  // a script counts months from 0
  return fields;
}

// A Double, rounded half away from zero, when it lies between the bounds; NaN lies nowhere.
double RoundedNumber(const NPVariant& value, double lowest, double highest) {
  Require(value.type == NPVariantType_Double, E_INVALIDARG);
  const double number = value.value.doubleValue;
  const double rounded = std::trunc(number >= 0 ? number + 0.5 : number - 0.5);
  Require(rounded >= lowest && rounded <= highest, E_INVALIDARG);
  return rounded;
}

}  // namespace

int NPVariantToInt(const NPVariant& value) {
  if (value.type == NPVariantType_Int32) return value.value.intValue;
  return static_cast<int>(RoundedNumber(value, INT32_MIN, INT32_MAX));
}

DWORD NPVariantToDword(const NPVariant& value) {
  if (value.type == NPVariantType_Int32) return static_cast<DWORD>(value.value.intValue);
  const double rounded = RoundedNumber(value, INT32_MIN, UINT32_MAX);
  return rounded < 0 ? static_cast<DWORD>(static_cast<int>(rounded)) : static_cast<DWORD>(rounded);
}

bool NPVariantToBool(const NPVariant& value) {
  Require(value.type == NPVariantType_Bool, E_INVALIDARG);
  return value.value.boolValue;
}

std::string_view NPVariantToString(const NPVariant& value) {
  Require(value.type == NPVariantType_String, E_INVALIDARG);
  return {value.value.stringValue.UTF8Characters, value.value.stringValue.UTF8Length};
}

EncodingType NPVariantToEncodingType(const NPVariant& value) {
  const auto type = static_cast<EncodingType>(NPVariantToInt(value));
  Require(type != EncodingType::kBinary, E_INVALIDARG);
  return type;
}

ContentEncoding NPVariantToContentEncoding(const NPVariant& value) {
  const auto encoding = static_cast<ContentEncoding>(NPVariantToInt(value));
  Require(encoding == ContentEncoding::kUtf16 || encoding == ContentEncoding::kBase64,
          E_INVALIDARG);
  return encoding;
}

bool IsIsoDateTimeString(std::string_view text) { return ParseIsoDateTime(text).has_value(); }

CDateTime NPVariantToDateTime(NPP npp, const NPVariant& value) {
  const std::optional<DateFields> fields = value.type == NPVariantType_Object
                                               ? ReadDateObject(npp, value.value.objectValue)
                                               : ParseIsoDateTime(NPVariantToString(value));
  Require(fields.has_value(), E_INVALIDARG);
  return std::make_from_tuple<CDateTime>(*fields);
}

OwnedVariant DateTimeToNPVariant(NPP npp, const CDateTime& time) {
  const PageWindow window(npp);
  if (!window.object) {
    return StringToNPVariant(Format("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", time.year(),
                                    time.month(), time.day(), time.hour(), time.minute(),
                                    time.second(), time.millisecond()));
  }
  OwnedVariant date =
      CallMethod(npp, window.object.get(), "eval", {StringToNPVariant("new Date()").get()});
  Require(date.object() != nullptr, E_FAIL);  // the page can replace both eval and Date
  const auto number = IntToNPVariant;
  CallMethod(npp, date.object(), "setUTCFullYear",
             {number(time.year()), number(time.month() - 1), number(time.day())});
  CallMethod(npp, date.object(), "setUTCHours",
             {number(time.hour()), number(time.minute()), number(time.second()),
              number(time.millisecond())});
  return date;
}

OwnedVariant StringToNPVariant(std::string_view text) {
  const std::uint32_t length = Size(text);
  // A browser may answer null to a request for nothing.
  auto* const copy = static_cast<char*>(NPN_MemAlloc(std::max(length, 1U)));
  Require(copy != nullptr, E_OUTOFMEMORY);
  std::copy(text.begin(), text.end(), copy);
  return OwnedVariant({NPVariantType_String, {.stringValue = {copy, length}}});
}

}  // namespace Dedidav
