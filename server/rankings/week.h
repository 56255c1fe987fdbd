#pragma once

#include <cstdint>

#include "server/clock.h"

namespace okey::server {

inline constexpr int64_t kWeekSeconds = 7 * kSecondsPerDay;

// The moment (Unix seconds) the week holding `unixSeconds` began: Monday 00:00 as Turkey's
// clocks show it.
constexpr int64_t weekStartOf(int64_t unixSeconds) {
    const int64_t day = turkeyDay(unixSeconds);
    // Day 0, 1 January 1970, was a Thursday: three days after a Monday.
    const int64_t sinceMonday = ((day + 3) % 7 + 7) % 7;
    return turkeyDayStart(day - sinceMonday);
}

}  // namespace okey::server
