/*
 * Builds moments from calendar components, checked for range and then for being a real date, and
 * adds spans to them.
 */
#include <utility>

#include "nvcore/nvcore.h"

namespace Dedidav {
namespace {

// Checked before the cast, which would wrap: 65537 would pass as month 1.
WORD Field(int component) {
  Require(std::in_range<WORD>(component), E_INVALIDARG);
  return static_cast<WORD>(component);
}

}  // namespace

// Always 365 days: from 1 January 2024 it leads to 31 December 2024.
const CDateTimeSpan CDateTimeSpan::OneYear(std::chrono::days(365));

CDateTime::CDateTime(int year, int month, int day, int hour, int minute, int second,
                     int millisecond) {
  const std::optional<TimePoint> time =
      FromSystemTime({Field(year), Field(month), /*wDayOfWeek=*/0, Field(day), Field(hour),
                      Field(minute), Field(second), Field(millisecond)});
  Require(time.has_value(), E_INVALIDARG);
  time_ = *time;
}

CDateTime CDateTime::Now() { return CDateTime(ToFileTime(CurrentTime())); }

CDateTime CDateTime::operator+(const CDateTimeSpan& span) const {
  return CDateTime(ToFileTime(time_ + span.length()));
}

}  // namespace Dedidav
