#pragma once

#include "base/text.h"

namespace Dedidav {

enum class SettingsPage {
  kNone,
  kOurs,        // in one of our browser extensions, or the file that the installer has put here
  kUnverified,  // named as in our Firefox extension, which any other extension can do too
};

// Whether the address is that of the plug-in's settings page.
SettingsPage KindOfSettingsPage(const WString& address);

}  // namespace Dedidav
