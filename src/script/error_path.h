// How a failure reaches the page.
#pragma once

#include <npapi.h>
#include <windows.h>

#include <string>

namespace Dedidav {

// The text of the last script exception that the module raised, in any page.
extern std::string g_lastErrorText;

// What a call answers once it has raised an exception. Most browsers would replace the exception
// of a call that answers false by one of their own; Firefox ignores that of one that answers true.
extern bool g_returnValueAfterException;

// Thrown by a handler whose call must answer false in every browser. Its text, unless it is
// empty, is raised as it stands.
struct ScriptRefusal {
  std::string text;
};

// The code's message followed by the code, as in "Access is denied. (0x80070005)".
std::string ErrorText(HRESULT code);

void SetScriptError(NPObject* object, const std::string& text);

// Raises the exception that is being handled on `object`, and gives what the call is to answer.
bool RaiseCurrentException(NPObject* object) noexcept;

}  // namespace Dedidav
