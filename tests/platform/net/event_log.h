#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/web_socket.h"

namespace okey::test {

struct LoggedEvent {
    std::string kind;  // "open", "error", "close" or "message"
    std::string text;
    int code = 0;
};

// Plays the UI thread: sleeps until the socket's wake callback fires, then polls. A test that
// gets its events through here therefore also proves that every queued event wakes the loop.
class EventLog {
  public:
    explicit EventLog(WebSocket& socket);
    ~EventLog();

    // Polls until `count` events have arrived in all, or the time is up.
    bool waitForCount(std::size_t count, std::chrono::milliseconds timeout = kWait);
    // Polls until an event of this kind arrives; false when the time is up.
    bool waitFor(const std::string& kind, std::chrono::milliseconds timeout = kWait);
    // Polls for `duration`, to show that nothing more arrives.
    void settle(std::chrono::milliseconds duration);

    const std::vector<LoggedEvent>& events() const { return m_events; }
    std::vector<std::string> kinds() const;
    void clear() { m_events.clear(); }

    static constexpr std::chrono::milliseconds kWait{8000};

  private:
    template <typename Done>
    bool pollUntil(Done done, std::chrono::milliseconds timeout);

    WebSocket& m_socket;
    WebSocketEvents m_handlers;
    std::vector<LoggedEvent> m_events;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};

}  // namespace okey::test
