#pragma once

#include <string>
#include <string_view>

#include "host/page.h"

namespace Dedidav::Host {

// Defines all that a page has beyond the language and the plug-in instance.
void DefineGlobals(duk_context* context, const PageOptions& options);

// The path is UTF-8. Throws std::runtime_error.
std::string ReadWholeFile(std::string_view path);

}  // namespace Dedidav::Host
