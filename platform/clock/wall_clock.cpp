/*
 * Turns moments into local calendar fields in two ways. The system clock goes through time_t and
 * localtime_r, so zone and daylight-saving rules come from the platform. The fake clock does plain
 * calendar arithmetic: set checks a date before storing it, and both ways of advancing end in
 * addMilliseconds, which carries into day, month and year.
 */
#include "platform/clock/wall_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace okey {

namespace {

using std::chrono::days;
using std::chrono::milliseconds;
using std::chrono::sys_days;

// Checks nothing: 31 April is held as given, so a caller that needs a real date must test ok().
std::chrono::year_month_day dateOf(const LocalDateTime& t) {
    return std::chrono::year{t.year} / t.month / t.day;
}

}  // namespace

LocalDateTime SystemWallClock::now() const {
    const auto nowPoint = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(nowPoint);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) throw std::runtime_error("local time is not available");
    const auto sinceEpoch = nowPoint.time_since_epoch();
    // Before 1970 the remainder is zero or negative; adding 1000 to a negative one keeps the field
    // in 0..999, so -250 becomes 750.
    const auto ms = std::chrono::duration_cast<milliseconds>(sinceEpoch).count() % 1000;
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            // A leap second shows as the last second of its minute.
            local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

LocalDateTime SystemWallClock::localFromUtc(const LocalDateTime& utc) const {
    std::tm written{};
    written.tm_year = utc.year - 1900;
    written.tm_mon = utc.month - 1;
    written.tm_mday = utc.day;
    written.tm_hour = utc.hour;
    written.tm_min = utc.minute;
    written.tm_sec = utc.second;
    // timegm reads the fields as UTC; mktime would take them as local time and apply the zone
    // offset twice.
    const std::time_t seconds = timegm(&written);
    std::tm local{};
    if (seconds == -1 || !localtime_r(&seconds, &local))
        throw std::runtime_error("local time is not available");
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec,
            utc.millisecond};
}

void FakeWallClock::set(const LocalDateTime& t) {
    // ok() knows month lengths and leap years. A refused time leaves the clock as it was.
    if (!dateOf(t).ok() || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
        t.second < 0 || t.second > 59 || t.millisecond < 0 || t.millisecond > 999)
        throw std::invalid_argument("FakeWallClock::set: no such date or time");
    m_now = t;
}

LocalDateTime addMilliseconds(const LocalDateTime& t, long long ms) {
    const auto timeOfDay = std::chrono::hours{t.hour} + std::chrono::minutes{t.minute} +
                           std::chrono::seconds{t.second} + milliseconds{t.millisecond};
    const auto moved = sys_days{dateOf(t)} + timeOfDay + milliseconds{ms};
    // Floor, not truncation, keeps the time of day from going negative before 1970: 1 January 1970
    // 00:00 moved by -1 ms gives 31 December 1969, 23:59:59.999.
    const auto day = std::chrono::floor<days>(moved);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{moved - day};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count()),
            static_cast<int>(clock.subseconds().count())};
}

void FakeWallClock::advanceMilliseconds(long long ms) {
    m_now = addMilliseconds(m_now, ms);
}

void FakeWallClock::advanceSeconds(double seconds) {
    if (!std::isfinite(seconds))
        throw std::invalid_argument("FakeWallClock::advanceSeconds: not a finite time");
    // Rounds to the nearest millisecond: 1/60 s moves the clock by 17 ms, and 0.0004 s leaves it
    // in place.
    advanceMilliseconds(std::llround(seconds * 1000));
}

}  // namespace okey
