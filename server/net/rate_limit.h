#pragma once

#include <algorithm>
#include <chrono>

namespace okey::server {

// A token bucket per connection: `rate` frames a second on average, bursts up to `burst`.
// Refusals are counted so that a client that keeps flooding can be cut off.
class RateLimit {
  public:
    using Clock = std::chrono::steady_clock;

    RateLimit(double rate, double burst) : m_rate(rate), m_burst(burst), m_tokens(burst) {}

    bool allow(Clock::time_point now = Clock::now()) {
        const double elapsed = std::chrono::duration<double>(now - m_last).count();
        m_last = now;
        m_tokens = std::min(m_burst, m_tokens + elapsed * m_rate);
        if (m_tokens >= 1.0) {
            m_tokens -= 1.0;
            m_refusedInRow = 0;
            return true;
        }
        ++m_refusedInRow;
        return false;
    }

    int refusedInRow() const { return m_refusedInRow; }

  private:
    double m_rate;
    double m_burst;
    double m_tokens;
    Clock::time_point m_last = Clock::now();
    int m_refusedInRow = 0;
};

}  // namespace okey::server
