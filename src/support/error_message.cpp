/*
 * Turns an HRESULT into text for people. FindMessage asks a chain of message sources, from the
 * most specific to the most general, and the first text that is not empty wins. FormatErrorText
 * trims it and appends what the directory service recorded, and GetErrorMessage supplies a numeric
 * text when all of that yields nothing. Empty text is the signal between these steps that a source
 * had no answer.
 */
#include "support/error_message.h"

#include <optional>

#include "support/module.h"

namespace Dedidav {
namespace {

// With the terminator. A source whose text is longer counts as one that has none.
constexpr DWORD kMessageCapacity = 1024;

// The GOST provider gives this smart-card code a meaning of its own.
constexpr auto kForeignContainer = HRESULT(0x8010001C);

constexpr int kInterfaceFacility = 4;
constexpr int kMessageQueueFacility = 14;
constexpr int kTimeStampFacility = 0x210;
constexpr int kOcspFacility = 0x211;

constexpr int kFirstNetworkCode = 2100;
constexpr int kLastNetworkCode = 2999;

// The directory service's codes have no messages, only names.
constexpr DWORD kFirstDirectoryCode = 0x80005000;
constexpr DWORD kDirectoryCodeCount = 0x1000;
// Indexed by the distance from kFirstDirectoryCode, so the empty entries must stay to hold the
// places of codes without a name. INVALID_FILTER is entry 20, for 0x80005014.
constexpr std::string_view kDirectoryNames[] = {
    "BAD_PATHNAME",
    "INVALID_DOMAIN_OBJECT",
    "INVALID_USER_OBJECT",
    "INVALID_COMPUTER_OBJECT",
    "UNKNOWN_OBJECT",
    "PROPERTY_NOT_SET",
    "PROPERTY_NOT_SUPPORTED",
    "PROPERTY_INVALID",
    "BAD_PARAMETER",
    "OBJECT_UNBOUND",
    "PROPERTY_NOT_MODIFIED",
    "PROPERTY_MODIFIED",
    "CANT_CONVERT_DATATYPE",
    "PROPERTY_NOT_FOUND",
    "OBJECT_EXISTS",
    "SCHEMA_VIOLATION",
    "COLUMN_NOT_SET",
    "",
    "",
    "",
    "INVALID_FILTER",
};

// Only modules that are in the process already are asked: reporting an error loads nothing.
HMODULE FacilityModule(HRESULT result) {
  // The facility is the field above the low 16 bits: 0x80040E14 has facility 4 and leads to the
  // first case.
  switch (HRESULT_FACILITY(result)) {
    case kInterfaceFacility:
      return GetModuleHandleW(WIDE("oledb32r.dll"));
    case kMessageQueueFacility:
      return GetModuleHandleW(WIDE("mqutil.dll"));
    case kTimeStampFacility:
      return GetModuleHandleW(WIDE("nvstamp.dll"));
    case kOcspFacility:
      return GetModuleHandleW(WIDE("nvstatus.dll"));
    default:
      return nullptr;
  }
}

HMODULE MessageModule(HRESULT result) {
  // The facility's module takes precedence. Otherwise the low 16 bits decide: a plain 2221 has
  // facility 0 and lies between 2100 and 2999, so NETMSG is asked if it is loaded.
  if (const HMODULE module = FacilityModule(result)) return module;
  const int code = HRESULT_CODE(result);
  if (code < kFirstNetworkCode || code > kLastNetworkCode) return nullptr;
  return GetModuleHandleW(WIDE("NETMSG"));
}

// These give the empty text when their source has none.
WString ReadMessage(DWORD source, HMODULE module, DWORD code) {
  WCHAR text[kMessageCapacity];
  // No arguments are passed for placeholders such as %1, so they have to stay in the text as they
  // are.
  const DWORD flags = source | FORMAT_MESSAGE_IGNORE_INSERTS;
  // FormatMessageW returns the length without the terminator, or 0 on failure, which makes the
  // string empty.
  return {text, FormatMessageW(flags, module, code, 0, text, kMessageCapacity, nullptr)};
}

WString ModuleMessage(HMODULE module, DWORD code) {
  // FormatMessageW would take a null module to mean the program's own file, so a module that is
  // not loaded must be caught here.
  return module != nullptr ? ReadMessage(FORMAT_MESSAGE_FROM_HMODULE, module, code) : WString();
}

WString DirectoryName(HRESULT result) {
  // The subtraction is unsigned: a code below the first one wraps to a huge index, and a single
  // comparison rejects both sides. 0x80005008 gives index 8 and "E_ADS_BAD_PARAMETER".
  const DWORD index = result - kFirstDirectoryCode;
  if (index >= std::size(kDirectoryNames) || kDirectoryNames[index].empty()) return {};
  return WIDE("E_ADS_") + ToWide(kDirectoryNames[index]);
}

WString FindMessage(HRESULT result) {
  // Comes first, or the system's own text for this code could be found instead.
  if (result == kForeignContainer) {
    return WIDE("Wrong name format or an attempt is made to open container of another CSP.");
  }
  WString text = ModuleMessage(MessageModule(result), result);
  if (text.empty()) text = ReadMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, result);
  // This module is asked by the low 16 bits alone: 0x80072EE7 is looked up as 12007.
  if (text.empty())
    text = ModuleMessage(GetModuleHandleW(WIDE("winhttp.dll")), HRESULT_CODE(result));
  if (text.empty()) text = ModuleMessage(GetModuleHandleW(WIDE("ntdsbmsg.dll")), result);
  if (text.empty()) text = ModuleMessage(GetModuleHandleW(WIDE("wininet.dll")), result);
  if (text.empty()) text = DirectoryName(result);
  return text;
}

// For a text of nothing but line ends the search gives npos, and npos + 1 is 0, so the whole text
// goes.
void TrimTrailingNewlines(WString& text) { text.erase(text.find_last_not_of(WIDE("\r\n")) + 1); }

// What the directory service, when the process uses it, has to add about its last failure.
std::optional<WString> DirectoryDetail(HRESULT result) {
  // The range, 0x80005000 to 0x80005FFF, is wider than the table of names, so a code without a
  // name can still get a detail.
  const bool isDirectoryCode = DWORD(result - kFirstDirectoryCode) < kDirectoryCodeCount;
  if (HRESULT_FACILITY(result) != FACILITY_WIN32 && !isDirectoryCode) return std::nullopt;
  const HMODULE library = GetModuleHandleW(WIDE("activeds.dll"));
  HRESULT(WINAPI * getLastError)(DWORD*, LPWSTR, DWORD, LPWSTR, DWORD) = nullptr;
  if (library == nullptr || !BindFunction(library, "ADsGetLastError", getLastError)) {
    return std::nullopt;
  }
  constexpr DWORD kCapacity = 256;
  DWORD code = 0;
  WCHAR text[kCapacity] = {};
  WCHAR provider[kCapacity] = {};
  // A successful call with code 0 means that the service has no error recorded.
  if (FAILED(getLastError(&code, text, kCapacity, provider, kCapacity)) || code == 0) {
    return std::nullopt;
  }
  return ToWide(Format(" [%s, #%d (%s)]", ToNarrow(provider).c_str(), static_cast<int>(code),
                       ToNarrow(text).c_str()));
}

WString FormatErrorText(HRESULT result) {
  WString text = FindMessage(result);
  TrimTrailingNewlines(text);
  if (const auto detail = DirectoryDetail(result)) {
    // The limit of MAX_PATH characters applies to the addition alone, including the "ADs" that
    // introduces it when no message was found.
    text += (text.empty() ? WIDE("ADs") + *detail : *detail).substr(0, MAX_PATH);
  }
  // Keeps the total at 1023 characters, so that with a terminator it fits kMessageCapacity.
  return text.substr(0, kMessageCapacity - 1);
}

}  // namespace

WString GetErrorMessage(HRESULT result) {
  WString text = FormatErrorText(result);
  if (!text.empty()) return text;
  // Reached only when neither a message nor a directory detail exists, so the caller never gets an
  // empty text.
  return ToWide(Format("Unknown error code (0x%08X)", static_cast<unsigned>(result)));
}

}  // namespace Dedidav
