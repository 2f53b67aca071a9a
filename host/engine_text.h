// Duktape keeps a character beyond U+FFFF as two surrogates of three bytes each (CESU-8).
// Everything outside it is true UTF-8.
#pragma once

#include <duktape.h>

#include <string>
#include <string_view>

namespace Dedidav::Host {

// Invalid sequences become U+FFFD, in either direction.
void PushText(duk_context* context, std::string_view text);

// Converts the value at `index` to a string, in place. The view lasts as long as that value does.
std::string_view ToText(duk_context* context, duk_idx_t index);

}  // namespace Dedidav::Host
