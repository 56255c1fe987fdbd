/*
 * Collects a socket's events on the test thread. The wake callback only sets a flag and signals;
 * the waiting thread then calls poll(), which runs the handlers that append to the log. The mutex
 * therefore guards just the flag, and the log belongs to the polling thread.
 */
#include "event_log.h"

#include <algorithm>

namespace okey::test {

EventLog::EventLog(WebSocket& socket) : m_socket(socket) {
    m_handlers.open = [this] { m_events.push_back({"open", {}, 0}); };
    m_handlers.error = [this](std::string text) { m_events.push_back({"error", text, 0}); };
    m_handlers.close = [this](int code) { m_events.push_back({"close", {}, code}); };
    m_handlers.message = [this](std::string bytes) { m_events.push_back({"message", bytes, 0}); };
    m_socket.setWakeCallback([this] {
        {
            std::lock_guard lock(m_mutex);
            m_woken = true;
        }
        m_wake.notify_all();
    });
}

EventLog::~EventLog() {
    // The callback captures this object, so the socket must let go of it before the members are
    // destroyed.
    m_socket.setWakeCallback({});
}

template <typename Done>
bool EventLog::pollUntil(Done done, std::chrono::milliseconds timeout) {
    // Fixed once, so that a stream of wakes cannot stretch the timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Polling comes before the first wait, so events that are already queued count at once.
        m_socket.poll(m_handlers);
        if (done()) return true;
        std::unique_lock lock(m_mutex);
        if (!m_wake.wait_until(lock, deadline, [this] { return m_woken; })) return done();
        // Cleared before the next poll, not after it: a wake that arrives during that poll sets
        // the flag again and the next wait returns immediately.
        m_woken = false;
    }
}

bool EventLog::waitForCount(std::size_t count, std::chrono::milliseconds timeout) {
    return pollUntil([&] { return m_events.size() >= count; }, timeout);
}

bool EventLog::waitFor(const std::string& kind, std::chrono::milliseconds timeout) {
    // Looks at the whole log, so an event of this kind from before the call satisfies it unless
    // clear() has been called.
    return pollUntil(
        [&] {
            return std::any_of(m_events.begin(), m_events.end(),
                               [&](const LoggedEvent& e) { return e.kind == kind; });
        },
        timeout);
}

void EventLog::settle(std::chrono::milliseconds duration) {
    // The condition never holds, so this keeps polling for the full duration.
    pollUntil([] { return false; }, duration);
}

std::vector<std::string> EventLog::kinds() const {
    std::vector<std::string> kinds;
    for (const LoggedEvent& e : m_events) kinds.push_back(e.kind);
    return kinds;
}

}  // namespace okey::test
