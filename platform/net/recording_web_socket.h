#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/web_socket.h"
#include "platform/net/web_socket_event_queue.h"

namespace okey {

// A WebSocket for logic tests: keeps every text sent, in order, whether or not the link is up,
// and delivers the events a test pushes, exactly as the real client would on its next poll.
class RecordingWebSocket final : public WebSocket {
  public:
    void connect() override { ++m_connectCalls; }
    void close() override { ++m_closeCalls; }
    void sendText(std::string text) override { m_sent.push_back(std::move(text)); }
    std::size_t poll(const WebSocketEvents& events) override { return m_events.poll(events); }
    void setWakeCallback(std::function<void()> wake) override {
        m_events.setWakeCallback(std::move(wake));
    }

    void pushOpen() { m_events.pushOpen(); }
    void pushError(std::string text) { m_events.pushError(std::move(text)); }
    void pushClose(int code) { m_events.pushClose(code); }
    void pushMessage(std::string bytes) { m_events.pushMessage(std::move(bytes)); }

    const std::vector<std::string>& sent() const { return m_sent; }
    void clearSent() { m_sent.clear(); }
    int connectCalls() const { return m_connectCalls; }
    int closeCalls() const { return m_closeCalls; }

  private:
    WebSocketEventQueue m_events;
    std::vector<std::string> m_sent;
    int m_connectCalls = 0;
    int m_closeCalls = 0;
};

}  // namespace okey
