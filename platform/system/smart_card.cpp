#include "system/smart_card.h"

#include <dlfcn.h>
#include <winscard.h>

namespace Dedidav::Platform {
namespace {

// PC/SC Lite has Windows' functions and error codes, but every number in them is a long.
struct PcscLite {
  long (*establishContext)(unsigned long scope, const void*, const void*, long* context) = nullptr;
  long (*releaseContext)(long context) = nullptr;
  long (*listReaders)(long context, const char* groups, char* readers,
                      unsigned long* length) = nullptr;
};

template <class Function>
bool Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// Null when it is not installed. It is never unloaded.
const PcscLite* Pcsc() {
  static PcscLite functions;
  static void* const library = dlopen("libpcsclite.so.1", RTLD_NOW | RTLD_LOCAL);
  static const bool bound = library &&
                            Bind(library, "SCardEstablishContext", functions.establishContext) &&
                            Bind(library, "SCardReleaseContext", functions.releaseContext) &&
                            Bind(library, "SCardListReaders", functions.listReaders);
  return bound ? &functions : nullptr;
}

LONG EstablishContext(DWORD scope, const void*, const void*, SCARDCONTEXT* context) {
  long established = 0;
  const long result = Pcsc()->establishContext(scope, nullptr, nullptr, &established);
  *context = established;
  return static_cast<LONG>(result);
}

LONG ReleaseContext(SCARDCONTEXT context) {
  return static_cast<LONG>(Pcsc()->releaseContext(static_cast<long>(context)));
}

LONG ListReaders(SCARDCONTEXT context, LPCSTR groups, LPSTR readers, DWORD* length) {
  unsigned long wideLength = *length;
  const long result = Pcsc()->listReaders(static_cast<long>(context), groups, readers, &wideLength);
  *length = static_cast<DWORD>(wideLength);
  return static_cast<LONG>(result);
}

void* FindFunction(std::string_view name) {
  if (name == "SCardEstablishContext") return reinterpret_cast<void*>(EstablishContext);
  if (name == "SCardReleaseContext") return reinterpret_cast<void*>(ReleaseContext);
  if (name == "SCardListReadersA") return reinterpret_cast<void*>(ListReaders);
  return nullptr;
}

}  // namespace

constinit const BuiltInLibrary kSmartCardLibrary{"winscard.dll", [] { return Pcsc() != nullptr; },
                                                 FindFunction};

}  // namespace Dedidav::Platform
