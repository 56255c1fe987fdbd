#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace okey::server {

// Turkey keeps UTC+3 the whole year: "a day" to the players is a day of Turkey's calendar.
inline constexpr int64_t kTurkeyOffsetSeconds = 3 * 3600;
inline constexpr int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 as Turkey's calendar counts them.
constexpr int64_t turkeyDay(int64_t unixSeconds) {
    const int64_t local = unixSeconds + kTurkeyOffsetSeconds;
    return local / kSecondsPerDay - (local % kSecondsPerDay < 0 ? 1 : 0);
}

// The moment (Unix seconds) at which Turkey's day `day` begins.
constexpr int64_t turkeyDayStart(int64_t day) {
    return day * kSecondsPerDay - kTurkeyOffsetSeconds;
}

// The server's time: what the limits count windows by and what the store writes as a moment.
// Tests move it forward instead of sleeping; both readings move together.
class Clock {
  public:
    using Steady = std::chrono::steady_clock;
    using Wall = std::chrono::system_clock;

    Steady::time_point steady() const { return Steady::now() + offset(); }
    // Seconds since 1970 (UTC).
    int64_t unixSeconds() const {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   (Wall::now() + offset()).time_since_epoch())
            .count();
    }

    int64_t unixMilliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   (Wall::now() + offset()).time_since_epoch())
            .count();
    }

    void advance(std::chrono::milliseconds by) { m_offsetMs += by.count(); }

  private:
    std::chrono::milliseconds offset() const {
        return std::chrono::milliseconds(m_offsetMs.load());
    }

    std::atomic<int64_t> m_offsetMs{0};
};

}  // namespace okey::server
