#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace okey::server {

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

    void advance(std::chrono::milliseconds by) { m_offsetMs += by.count(); }

  private:
    std::chrono::milliseconds offset() const {
        return std::chrono::milliseconds(m_offsetMs.load());
    }

    std::atomic<int64_t> m_offsetMs{0};
};

}  // namespace okey::server
