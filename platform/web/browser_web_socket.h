#pragma once

#include <functional>
#include <string>

#include "platform/net/web_socket.h"
#include "platform/net/web_socket_event_queue.h"

namespace okey {

// The link in a browser: the browser's own WebSocket, so TLS and the certificate check are the
// browser's (its trust store, the page's origin). Its events arrive on the page's one thread
// between frames and wait in the queue for poll(), exactly as the desktop link's do.
class BrowserWebSocket final : public WebSocket {
  public:
    explicit BrowserWebSocket(WebSocketEndpoint endpoint);
    ~BrowserWebSocket() override;
    BrowserWebSocket(const BrowserWebSocket&) = delete;
    BrowserWebSocket& operator=(const BrowserWebSocket&) = delete;

    void connect() override;
    void close() override;
    void sendText(std::string text) override;
    std::size_t poll(const WebSocketEvents& events) override;
    void setWakeCallback(std::function<void()> wake) override;

    // The browser's callbacks; public only for them.
    void opened();
    void failed();
    void closed(int code);
    void received(std::string bytes);

  private:
    enum class State { idle, opening, open, closing };
    void release();

    WebSocketEndpoint m_endpoint;
    WebSocketEventQueue m_queue;
    int m_socket = 0;  // the browser's handle; 0 when none
    State m_state = State::idle;
    bool m_errorGiven = false;
};

}  // namespace okey
