// Libraries of Windows that callers load by name and that this layer provides itself.
#pragma once

#include <windows.h>

#include <string_view>

namespace Dedidav::Platform {

// LoadLibraryW knows those that module.cpp lists.
struct BuiltInLibrary {
  std::string_view name;                   // in lower case, with ".dll"
  bool (*load)();                          // false when something that it stands on is missing
  void* (*find)(std::string_view symbol);  // null for a function that it lacks
};

}  // namespace Dedidav::Platform
