// Values between the script engine and the module. A plug-in object appears to the script as a
// proxy; a script object appears to the module as an NPObject. Either lives as long as the other
// side holds it.
#pragma once

#include <duktape.h>
#include <npapi.h>

#include <functional>

namespace Dedidav::Host {

void PushVariant(duk_context* context, const NPVariant& value);

// Runs `code`, which leaves one value on the stack, and gives that value to the module. A script
// exception must not pass through the module: it is printed, and the answer is false.
bool RunForModule(duk_context* context, NPVariant* result, const std::function<void()>& code);

}  // namespace Dedidav::Host
