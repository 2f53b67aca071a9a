// What CryptoAPI's provider, key and hash handles stand for.
#pragma once

#include <map>
#include <mutex>

#include "provider/provider.h"

namespace Dedidav::Platform {

// A value is never given out twice, so a stale handle, or one of another kind, is just an error.
ULONG_PTR NextHandleValue();

template <class T>
class HandleTable {
 public:
  ULONG_PTR Add(std::shared_ptr<T> object) {
    const std::lock_guard lock(mutex_);
    return entries_.emplace(NextHandleValue(), Entry{std::move(object)}).first->first;
  }

  // Null for a handle that is not open.
  std::shared_ptr<T> Find(ULONG_PTR handle) {
    const std::lock_guard lock(mutex_);
    const auto entry = entries_.find(handle);
    return entry == entries_.end() ? nullptr : entry->second.object;
  }

  std::shared_ptr<T> Get(ULONG_PTR handle) {
    const std::lock_guard lock(mutex_);
    return At(handle).object;
  }

  void AddReference(ULONG_PTR handle) {
    const std::lock_guard lock(mutex_);
    ++At(handle).references;
  }

  void Release(ULONG_PTR handle) {
    const std::shared_ptr<T> diesOutsideTheLock = Get(handle);
    const std::lock_guard lock(mutex_);
    if (--At(handle).references == 0) entries_.erase(handle);
  }

 private:
  struct Entry {
    std::shared_ptr<T> object;
    std::size_t references = 1;
  };

  Entry& At(ULONG_PTR handle) {
    const auto entry = entries_.find(handle);
    Require(entry != entries_.end(), ERROR_INVALID_PARAMETER);
    return entry->second;
  }

  std::mutex mutex_;
  std::map<ULONG_PTR, Entry> entries_;
};

// The position of one enumeration, in the list as it was at CRYPT_FIRST.
struct Cursor {
  std::vector<Bytes> records;
  std::size_t next = 0;
};

struct OpenContext {
  std::shared_ptr<Provider> provider;
  std::shared_ptr<Context> context;
  std::mutex cursorsMutex;
  std::map<DWORD, Cursor> cursors;  // by parameter
};

struct OpenHash {
  std::shared_ptr<Context> context;  // whose keys sign it
  std::unique_ptr<Hash> hash;
};

HandleTable<OpenContext>& ContextHandles();
HandleTable<Key>& KeyHandles();
HandleTable<OpenHash>& HashHandles();

inline std::shared_ptr<Context> ContextOf(HCRYPTPROV provider) {
  return ContextHandles().Get(provider)->context;
}

inline void RequireArgument(const void* pointer) {
  Require(pointer != nullptr, ERROR_INVALID_PARAMETER);
}

inline void RequireNoFlags(DWORD flags) { Require(flags == 0, NTE_BAD_FLAGS); }

// The frame of every function that gives a key's handle. `make` takes the context and gives the
// key.
template <class Make>
BOOL OpenKey(HCRYPTPROV provider, HCRYPTKEY* handle, Make&& make) {
  return GuardApi([&] {
    RequireArgument(handle);
    *handle = 0;
    *handle = KeyHandles().Add(make(*ContextOf(provider)));
  });
}

}  // namespace Dedidav::Platform
