#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "test_certs.h"

namespace okey::test {

// What the server saw of the client's opening handshake.
struct ClientHello {
    std::string serverName;  // SNI; empty when none was sent
    std::string target;
    std::string subProtocol;
};

// A WebSocket-over-TLS server on 127.0.0.1 and an ephemeral port, on its own thread, standing in
// for the game server. It talks to the latest client; waits are bounded so a broken client fails
// the test instead of hanging it.
class TestWebSocketServer {
  public:
    explicit TestWebSocketServer(const TestCertificate& certificate, bool refuseUpgrade = false);
    ~TestWebSocketServer();

    std::uint16_t port() const;

    std::optional<ClientHello> waitForClient(std::chrono::milliseconds timeout = kWait);
    std::optional<std::string> nextMessage(std::chrono::milliseconds timeout = kWait);
    // The code in the client's close frame.
    std::optional<int> clientCloseCode(std::chrono::milliseconds timeout = kWait);

    void send(std::string text);
    void close(int code);
    // Writes bytes as they are, not as a WebSocket frame: for frames no good server sends.
    void sendRaw(std::string bytes);
    // Cuts the TCP connection without a close frame.
    void drop();

    static constexpr std::chrono::milliseconds kWait{5000};
    // A client message after which the server reads nothing more, pings included.
    static constexpr const char* kStopReading = "stop reading";

  private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace okey::test
