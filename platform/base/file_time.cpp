/*
 * Converts times between the clock's epoch of 1970, FILETIME's count of 100-nanosecond ticks from
 * 1601, and calendar fields. Values out of range are clamped on the FILETIME side, while calendar
 * fields out of range give nothing.
 */
#include "base/file_time.h"

#include <algorithm>
#include <limits>

namespace Dedidav {
namespace {

using namespace std::chrono;

constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;
constexpr TimePoint kFileTimeEpoch = sys_days(year(kFirstYear) / January / 1);

}  // namespace

TimePoint CurrentTime() { return floor<Ticks>(system_clock::now()); }

TimePoint FromFileTime(const FILETIME& time) {
  const std::uint64_t ticks = std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
  // FILETIME is unsigned and Ticks signed, so a count above the signed maximum is cut to it
  // instead of turning negative. The epoch lies before 1970 and is negative, so the sum cannot
  // overflow.
  return kFileTimeEpoch +
         Ticks(std::min<std::uint64_t>(ticks, std::numeric_limits<Ticks::rep>::max()));
}

FILETIME ToFileTime(TimePoint time) {
  // A time before 1601 becomes zero.
  const Ticks::rep ticks = (std::max(time, kFileTimeEpoch) - kFileTimeEpoch).count();
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

std::optional<TimePoint> FromSystemTime(const SYSTEMTIME& time) {
  // Large months and days must go before the calendar types see them, as those hold a small range.
  // Zeros and dates such as 31 April pass here and fail ok() below.
  if (time.wYear < kFirstYear || time.wYear > kLastYear || time.wMonth > 12 || time.wDay > 31 ||
      time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999) {
    return std::nullopt;
  }
  const year_month_day date = year(time.wYear) / time.wMonth / time.wDay;
  if (!date.ok()) return std::nullopt;
  return TimePoint(sys_days(date)) + hours(time.wHour) + minutes(time.wMinute) +
         seconds(time.wSecond) + milliseconds(time.wMilliseconds);
}

SYSTEMTIME ToSystemTime(TimePoint time) {
  // Rounds down, not towards zero: one hour before 1970 belongs to 31 December 1969, at 23:00.
  const sys_days midnight = floor<days>(time);
  const year_month_day date(midnight);
  const hh_mm_ss clock(floor<milliseconds>(time - midnight));
  return {.wYear = WORD(int{date.year()}),
          .wMonth = WORD(unsigned{date.month()}),
          .wDayOfWeek = WORD(weekday(midnight).c_encoding()),
          .wDay = WORD(unsigned{date.day()}),
          .wHour = WORD(clock.hours().count()),
          .wMinute = WORD(clock.minutes().count()),
          .wSecond = WORD(clock.seconds().count()),
          .wMilliseconds = WORD(clock.subseconds().count())};
}

}  // namespace Dedidav
