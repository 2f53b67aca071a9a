// The event log is the system's log.

#include <syslog.h>
#include <windows.h>

#include "base/error.h"
#include "base/text.h"

using namespace Dedidav;

// The handle is the source's name.
HANDLE RegisterEventSourceW(LPCWSTR server, LPCWSTR source) {
  // The string is allocated here and belongs to the caller until DeregisterEventSource deletes it.
  return GuardApi([&]() -> HANDLE {
    Require(server == nullptr && source != nullptr, ERROR_INVALID_PARAMETER);
    return new std::string(ToNarrow(source));
  });
}

BOOL ReportEventW(HANDLE source, WORD type, WORD, DWORD, void*, WORD count, DWORD, LPCWSTR* texts,
                  void*) {
  return GuardApi([&] {
    Require(source != nullptr, ERROR_INVALID_HANDLE);
    // Other types are refused because the priority below is fixed at LOG_ERR.
    Require(type == EVENTLOG_ERROR_TYPE, ERROR_NOT_SUPPORTED);
    std::string line = *static_cast<std::string*>(source) + ":";
    // Source "App" with texts "disk" and "full" gives "App: disk full".
    for (WORD i = 0; i < count; ++i) line += " " + ToNarrow(texts[i]);
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    syslog(LOG_USER | LOG_ERR, "%s", line.c_str());
  });
}

BOOL DeregisterEventSource(HANDLE source) {
  // Deleting null does nothing, so a null handle also gives TRUE.
  delete static_cast<std::string*>(source);
  return TRUE;
}
