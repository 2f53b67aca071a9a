// The base library: the value types that pass between the module and its companions.
// Failures are thrown as CAtlException.
#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/file_time.h"

namespace Dedidav {

// An owning buffer of bytes.
class CBlob {
 public:
  CBlob() = default;
  explicit CBlob(DWORD size) : bytes_(size) {}
  CBlob(const BYTE* data, DWORD size) : bytes_(data, data + size) {}
  explicit CBlob(ByteView bytes) : bytes_(ToBytes(bytes)) {}
  explicit CBlob(Bytes&& bytes) : bytes_(std::move(bytes)) {}

  BYTE* pbData() { return bytes_.data(); }
  const BYTE* pbData() const { return bytes_.data(); }
  DWORD cbData() const { return Size(bytes_); }
  bool empty() const { return bytes_.empty(); }
  operator ByteView() const { return bytes_; }

  void assign(const BYTE* data, DWORD size) { *this = CBlob(data, size); }
  void resize_to(DWORD size) { bytes_.resize(size); }
  void reverse();

  // Anything but pairs of hexadecimal digits gives E_INVALIDARG and changes nothing.
  void readFromHexString(std::string_view text);

  // Two upper-case digits per byte.
  std::string writeToHexString() const { return ToHex(bytes_); }

  bool operator==(const CBlob&) const = default;

 private:
  Bytes bytes_;
};

// A length of time.
class CDateTimeSpan {
 public:
  static const CDateTimeSpan OneYear;

  constexpr explicit CDateTimeSpan(Ticks length) : length_(length) {}
  Ticks length() const { return length_; }

 private:
  Ticks length_;
};

// A moment, always in UTC. The empty value is the start of 1601, where FILETIME begins.
class CDateTime {
 public:
  CDateTime() : CDateTime(FILETIME{}) {}
  explicit CDateTime(const FILETIME& time) : time_(FromFileTime(time)) {}

  // The month counts from 1. Components that name no moment give E_INVALIDARG.
  CDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);

  static CDateTime Now();

  int year() const { return getSystemTime().wYear; }
  int month() const { return getSystemTime().wMonth; }
  int day() const { return getSystemTime().wDay; }
  int hour() const { return getSystemTime().wHour; }
  int minute() const { return getSystemTime().wMinute; }
  int second() const { return getSystemTime().wSecond; }
  int millisecond() const { return getSystemTime().wMilliseconds; }

  SYSTEMTIME getSystemTime() const { return ToSystemTime(time_); }
  FILETIME getFileTime() const { return ToFileTime(time_); }

  CDateTime operator+(const CDateTimeSpan& span) const;
  auto operator<=>(const CDateTime&) const = default;

 private:
  TimePoint time_;
};

}  // namespace Dedidav
