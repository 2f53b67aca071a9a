// What the module asks of the page. A question that gets no answer throws a ScriptRefusal.
#pragma once

#include <string_view>

#include "base/text.h"
#include "script/browser.h"

namespace Dedidav {

// Runs script text in the page or, where there is no window object, in the embedding host.
OwnedVariant EvaluateInPage(NPP npp, std::string_view script);

// Whether the script gives the Bool true, and nothing that is merely like it.
bool EvaluatesToTrue(NPP npp, std::string_view script);

// The page's address as it stands.
WString GetPageAddress(NPP npp);

}  // namespace Dedidav
