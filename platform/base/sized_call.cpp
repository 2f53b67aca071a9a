/*
 * Answers size-then-data calls. RecordWriter adds up the space that each piece needs, and Finish
 * compares the total with the caller's capacity.
 */
#include "base/sized_call.h"

#include <cstring>
#include <utility>

namespace Dedidav {

void Answer(ByteView bytes, void* out, DWORD* size) {
  Require(size != nullptr, ERROR_INVALID_PARAMETER);
  // The size is stored before the capacity is checked, so the caller learns it even when this
  // throws.
  const DWORD capacity = std::exchange(*size, Size(bytes));
  if (out == nullptr) return;
  Require(capacity >= bytes.size(), ERROR_MORE_DATA);
  std::copy(bytes.begin(), bytes.end(), static_cast<BYTE*>(out));
}

RecordWriter::RecordWriter(void* out, DWORD* size) : out_(static_cast<BYTE*>(out)), size_(size) {
  Require(size != nullptr, ERROR_INVALID_PARAMETER);
}

CRYPT_DATA_BLOB RecordWriter::Blob(ByteView bytes) { return {Size(bytes), Copy(bytes, 0)}; }

LPSTR RecordWriter::Text(std::string_view text) { return Copy<char>(text, 1); }

LPWSTR RecordWriter::Text(WStringView text) { return Copy<WCHAR>(text, 1); }

void RecordWriter::Finish() {
  Require(used_ <= std::numeric_limits<DWORD>::max(), ERROR_ARITHMETIC_OVERFLOW);
  const DWORD capacity = std::exchange(*size_, static_cast<DWORD>(used_));
  Require(out_ == nullptr || capacity >= used_, ERROR_MORE_DATA);
}

void* RecordWriter::Allocate(std::size_t size, std::size_t alignment) {
  if (size == 0) return nullptr;
  // Rounds up to the alignment: with 5 bytes used and an alignment of 4, the piece starts at 8.
  const std::size_t start = (used_ + alignment - 1) / alignment * alignment;
  used_ = start + size;
  // Until Finish, *size_ still holds the capacity. Since used_ only grows, once a piece does not
  // fit, the later ones go to scratch too.
  if (out_ != nullptr && used_ <= *size_) return std::memset(out_ + start, 0, size);
  return scratch_.emplace_back(size).data();
}

}  // namespace Dedidav
