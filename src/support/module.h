// The plug-in's own module, and the libraries that it loads.
#pragma once

#include "base/handle.h"
#include "base/text.h"

namespace Dedidav {

HMODULE PluginModule();

// The full path of a module; of the program for null. Fails for one longer than MAX_PATH.
WString ModulePath(HMODULE module);

// The two parts of a path with either kind of slash. The folder keeps its last slash.
WString FolderOf(WStringView path);
WString FileNameOf(WStringView path);

namespace Closers {
inline void Library(HMODULE library) { FreeLibrary(library); }
}  // namespace Closers

using LibraryHandle = Handle<HMODULE, Closers::Library>;

// Points `function` at the library's function of that name; false when it has none.
template <class Function>
bool BindFunction(HMODULE library, const char* name, Function*& function) {
  function = reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return function != nullptr;
}

}  // namespace Dedidav
