#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "platform/net/web_socket.h"

namespace okey {

// The hand-over from the network thread to the UI thread: push from any thread, poll on the UI
// thread. Handlers run with no lock held, so they may send, connect or close freely.
class WebSocketEventQueue {
  public:
    void pushOpen();
    void pushError(std::string text);
    void pushClose(int code);
    void pushMessage(std::string bytes);

    std::size_t poll(const WebSocketEvents& events);
    void setWakeCallback(std::function<void()> wake);

  private:
    enum class Kind { open, error, close, message };
    struct Event {
        Kind kind;
        std::string text;
        int code = 0;
    };

    void push(Event event);

    std::mutex m_mutex;
    std::deque<Event> m_events;
    std::function<void()> m_wake;
};

}  // namespace okey
