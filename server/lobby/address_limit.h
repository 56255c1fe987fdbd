#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <string>

namespace okey::server {

// At most `limit` events per network address within a sliding `window` (a limit of 0 allows
// everything; the limit is a setting, read at each event). Not locked: its owner guards it.
class AddressLimit {
  public:
    using Clock = std::chrono::steady_clock;

    explicit AddressLimit(Clock::duration window) : m_window(window) {}

    // Counts the event and says yes, or says no and counts nothing.
    bool allow(const std::string& address, size_t limit, Clock::time_point now) {
        if (limit == 0) return true;
        if (m_events.size() > kSweepAbove) sweep(now);
        auto& times = m_events[address];
        while (!times.empty() && now - times.front() >= m_window) times.pop_front();
        if (times.size() >= limit) return false;
        times.push_back(now);
        return true;
    }

  private:
    // Addresses seen once and never again would otherwise stay forever.
    static constexpr size_t kSweepAbove = 10000;

    void sweep(Clock::time_point now) {
        for (auto it = m_events.begin(); it != m_events.end();) {
            auto& times = it->second;
            while (!times.empty() && now - times.front() >= m_window) times.pop_front();
            it = times.empty() ? m_events.erase(it) : std::next(it);
        }
    }

    Clock::duration m_window;
    std::map<std::string, std::deque<Clock::time_point>> m_events;
};

}  // namespace okey::server
