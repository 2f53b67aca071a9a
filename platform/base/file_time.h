// FILETIME as a point of the standard library's clock and as calendar fields. All of it is UTC.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace Dedidav {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using TimePoint = std::chrono::sys_time<Ticks>;

TimePoint CurrentTime();

TimePoint FromFileTime(const FILETIME& time);
FILETIME ToFileTime(TimePoint time);

// Nothing for fields that name no moment of the years 1601 to 30827.
std::optional<TimePoint> FromSystemTime(const SYSTEMTIME& time);
SYSTEMTIME ToSystemTime(TimePoint time);

}  // namespace Dedidav
