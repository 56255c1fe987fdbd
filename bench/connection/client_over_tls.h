#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "core/controller/functions_script.h"
#include "platform/net/tls_web_socket.h"
#include "platform/scene/label.h"
#include "tests/platform/net/test_certs.h"
#include "tests/platform/net/test_web_socket_server.h"
#include "tests/support/controller_rig.h"

namespace okey {

// The client on the real layout, online in the lobby over the real TLS socket to the test server
// on loopback. Its loop sleeps on a condition variable that the socket's wake callback signals,
// as the program's loop does, and runs a frame on each wake-up.
class ClientOverTls {
  public:
    ClientOverTls()
        : m_authority("Okey bench CA"),
          m_caFile(m_authority.certificatePem()),
          m_server(m_authority.issueServerCertificate({"DNS:localhost", "IP:127.0.0.1"})) {
        WebSocketEndpoint endpoint;
        endpoint.host = "localhost";
        endpoint.port = m_server.port();
        endpoint.extraCaFile = m_caFile.path();
        auto socket = std::make_unique<TlsWebSocket>(endpoint);
        socket->setWakeCallback([this] {
            {
                std::lock_guard lock(m_wakeMutex);
                m_woken = true;
            }
            m_wake.notify_one();
        });
        m_rig.build(std::move(socket), {.pictures = false}).start();
        while (!m_rig.game->connection().isOnline()) {
            sleepUntilWoken();
            m_rig.game->frame();
        }
        // The server reads only once its side of the handshake is over; until then what it is
        // told to send may be lost.
        m_rig.game->connection().send(R"(["ready"])");
        if (!m_server.nextMessage()) throw std::runtime_error("the server never took the link");
        m_rig.game->secondScene();
    }

    // Goes first: its socket closes the link while the server still answers.
    ~ClientOverTls() { m_rig.game.reset(); }

    test::TestWebSocketServer& server() { return m_server; }

    // The loop idles until the socket has queued something.
    void sleepUntilWoken() {
        std::unique_lock lock(m_wakeMutex);
        if (!m_wake.wait_for(lock, kStall, [this] { return m_woken; }))
            throw std::runtime_error("no frame arrived within the stall limit");
        m_woken = false;
    }

    // Drains the socket: every queued frame goes through `Commands`.
    void dispatch() { m_rig.game->frame(); }

    // The rest of the program's frame, outside what is measured.
    void finishFrame() {
        m_rig.clock.advance(1.0 / 30);
        m_rig.tweener.update(m_rig.clock);
        m_rig.scene.collectGarbage();
    }

    // What the last "io" frame put on the login screen.
    const std::string& onlineText() const {
        return m_rig.game->state().onlineTx->get<Label>()->text();
    }

    static constexpr std::chrono::seconds kStall{10};

  private:
    test::TestAuthority m_authority;
    test::TempFile m_caFile;
    test::TestWebSocketServer m_server;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_woken = false;
    test::ControllerRig m_rig;
};

}  // namespace okey
