#pragma once

namespace Dedidav {

// Fills the class table of every script class. Running it again changes nothing.
void RegisterScriptClasses();

}  // namespace Dedidav
