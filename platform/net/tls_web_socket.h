#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/net/web_socket.h"

namespace okey {

// The real link: a WebSocket over TLS on its own I/O thread. The server's certificate is always
// verified against the system's authorities plus the endpoint's extra CA file, for the endpoint's
// host name. Destroying it closes the link (briefly waiting for the server's answer) and joins
// the thread.
class TlsWebSocket final : public WebSocket {
  public:
    explicit TlsWebSocket(WebSocketEndpoint endpoint);
    ~TlsWebSocket() override;
    TlsWebSocket(const TlsWebSocket&) = delete;
    TlsWebSocket& operator=(const TlsWebSocket&) = delete;

    void connect() override;
    void close() override;
    void sendText(std::string text) override;
    std::size_t poll(const WebSocketEvents& events) override;
    void setWakeCallback(std::function<void()> wake) override;

  private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace okey
