// A shared library that is opened where it is first needed, for those that bring much with them
// and that most processes never call. It stays loaded.
#pragma once

#include <dlfcn.h>

#include "base/error.h"

namespace Dedidav::Platform {

class LoadedLibrary {
 public:
  // ERROR_MOD_NOT_FOUND when the system has no such library.
  explicit LoadedLibrary(const char* name) : library_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
    Require(library_ != nullptr, ERROR_MOD_NOT_FOUND);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // A function, or a variable, of the library, declared by its own header as `Symbol`.
  template <class Symbol>
  Symbol* Bind(const char* name) const {
    void* const symbol = dlsym(library_, name);
    Require(symbol != nullptr, ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<Symbol*>(symbol);
  }

 private:
  void* const library_;
};

// The one `Library`, a class that binds a library's symbols with LIBRARY_SYMBOL, made at the first
// call. While the library cannot be opened each call throws again.
template <class Library>
const Library& Opened() {
  static const Library library;
  return library;
}

}  // namespace Dedidav::Platform

// A member named and typed as the function or variable `name` is in the library's own header, bound
// through the member `library_` declared before it.
#define LIBRARY_SYMBOL(name) decltype(::name)* const name = library_.Bind<decltype(::name)>(#name)
