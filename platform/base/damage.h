// How the layers beneath the module tell of stored items that they have to skip.
#pragma once

#include <string>

namespace Dedidav {

using DamageListener = void (*)(const std::string& line);

// Without a listener the lines go to the debugger output.
void SetDamageListener(DamageListener listener);

// Tells a listener each description once, however often the damaged item is read.
void ReportDamage(const std::string& description);

}  // namespace Dedidav
