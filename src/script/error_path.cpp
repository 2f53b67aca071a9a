#include "script/error_path.h"

#include "script/browser.h"
#include "support/error_message.h"

namespace Dedidav {

std::string g_lastErrorText;
bool g_returnValueAfterException = true;

std::string ErrorText(HRESULT code) {
  return ToNarrow(GetErrorMessage(HRESULT_FROM_WIN32(code))) +
         Format(" (0x%08X)", static_cast<unsigned>(code));
}

void SetScriptError(NPObject* object, const std::string& text) {
  g_lastErrorText = text;
  NPN_SetException(object, text.c_str());
}

bool RaiseCurrentException(NPObject* object) noexcept {
  try {
    try {
      throw;
    } catch (const ScriptRefusal& refusal) {
      if (!refusal.text.empty()) SetScriptError(object, refusal.text);
      return false;
    } catch (...) {
      SetScriptError(object, ErrorText(CurrentExceptionResult()));
      return g_returnValueAfterException;
    }
  } catch (...) {
    return false;  // no memory even for the text: the browser reports a failed call
  }
}

}  // namespace Dedidav
