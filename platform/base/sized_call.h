// The size-then-data call, from both sides. A null buffer asks for the size; a short one gives
// ERROR_MORE_DATA and the size.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/text.h"

namespace Dedidav {

// The caller's side. `call(data, &size)` answers a BOOL and counts in elements of `Buffer`.
template <class Buffer = Bytes, class Call>
Buffer Query(Call&& call) {
  DWORD size = 0;
  Check(call(static_cast<typename Buffer::value_type*>(nullptr), &size));
  Buffer buffer(size, typename Buffer::value_type{});
  if (size != 0) Check(call(buffer.data(), &size));
  buffer.resize(std::min<std::size_t>(size, buffer.size()));
  return buffer;
}

// A record followed, in the same buffer, by everything that it points to. It can only be moved,
// since a copy would point into the original.
template <class T>
class Record {
 public:
  Record() = default;
  explicit Record(Bytes bytes) : bytes_(std::move(bytes)) {
    Require(bytes_.size() >= sizeof(T), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
  }
  Record(Record&&) noexcept = default;
  Record& operator=(Record&&) noexcept = default;

  T* get() { return reinterpret_cast<T*>(bytes_.data()); }
  const T* get() const { return reinterpret_cast<const T*>(bytes_.data()); }
  T* operator->() { return get(); }
  const T* operator->() const { return get(); }
  T& operator*() { return *get(); }
  const T& operator*() const { return *get(); }
  explicit operator bool() const { return !bytes_.empty(); }

 private:
  Bytes bytes_;
};

// `call(T* record, &size)` counts in bytes.
template <class T, class Call>
Record<T> QueryRecord(Call&& call) {
  return Record<T>(
      Query([&](BYTE* data, DWORD* size) { return call(reinterpret_cast<T*>(data), size); }));
}

// The answering side, for plain bytes.
void Answer(ByteView bytes, void* out, DWORD* size);

// The answering side, for a record with pointers: lays the record and what it points to into the
// caller's buffer. What does not fit goes to scratch memory, so that the code that fills a record
// runs once, and the same whether the caller wants the size or the data.
class RecordWriter {
 public:
  RecordWriter(void* out, DWORD* size);

  // `count` zeroed elements; null for none. The first allocation is the record itself.
  template <class T>
  T* New(std::size_t count = 1) {
    static_assert(std::is_trivially_copyable_v<T>);
    // T may be a pointer to a record, for an array of pointers.
    constexpr std::size_t kSize = sizeof(T);  // NOLINT(bugprone-sizeof-expression)
    return static_cast<T*>(Allocate(count * kSize, alignof(T)));
  }

  CRYPT_DATA_BLOB Blob(ByteView bytes);
  LPSTR Text(std::string_view text);
  LPWSTR Text(WStringView text);

  // Reports the size; throws ERROR_MORE_DATA when there is a buffer and it was too short.
  void Finish();

 private:
  void* Allocate(std::size_t size, std::size_t alignment);

  template <class T>
  T* Copy(std::span<const T> items, std::size_t zeros) {
    T* const copy = New<T>(items.size() + zeros);
    std::copy(items.begin(), items.end(), copy);
    return copy;
  }

  BYTE* out_;
  DWORD* size_;
  std::size_t used_ = 0;
  std::vector<Bytes> scratch_;
};

// Both sides in one, for a record that its maker keeps. `fill(RecordWriter&)` runs twice.
template <class T, class Fill>
Record<T> BuildRecord(Fill&& fill) {
  return QueryRecord<T>([&](T* record, DWORD* size) {
    RecordWriter out(record, size);
    fill(out);
    out.Finish();
    return TRUE;
  });
}

}  // namespace Dedidav
