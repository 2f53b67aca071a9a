#include "provider/handles.h"

#include <atomic>

namespace Dedidav::Platform {
namespace {

// Never destroyed: other static objects still close their handles while the process ends.
template <class T>
HandleTable<T>& TableOf() {
  static auto* const table = new HandleTable<T>;
  return *table;
}

}  // namespace

ULONG_PTR NextHandleValue() {
  static std::atomic<ULONG_PTR> last;
  return ++last;
}

HandleTable<OpenContext>& ContextHandles() { return TableOf<OpenContext>(); }
HandleTable<Key>& KeyHandles() { return TableOf<Key>(); }
HandleTable<OpenHash>& HashHandles() { return TableOf<OpenHash>(); }

}  // namespace Dedidav::Platform
