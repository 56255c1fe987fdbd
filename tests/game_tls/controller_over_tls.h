#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/tls_web_socket.h"
#include "tests/game/core/controller_fixture.h"
#include "tests/platform/net/test_certs.h"
#include "tests/platform/net/test_web_socket_server.h"

namespace okey::test {

// The controller on the real layout with the real TLS socket, trusting one test authority the
// way the program trusts the local server's CA. The test plays the program's loop: it sleeps
// until the socket's wake callback fires, then runs a frame.
class ControllerOverTls : public WithTestAuthority<ControllerTest> {
  protected:
    // The socket closes its link on destruction and its callbacks point here: it goes first,
    // while the server it talks to still runs.
    ~ControllerOverTls() override { game.reset(); }

    // The far side for this test, on loopback.
    TestWebSocketServer& serve(const TestCertificate& certificate) {
        server = std::make_unique<TestWebSocketServer>(certificate);
        return *server;
    }

    // Created against localhost:port and past its first frame.
    FunctionsScript& startAgainst(std::uint16_t port) {
        WebSocketEndpoint endpoint;
        endpoint.host = "localhost";
        endpoint.port = port;
        endpoint.extraCaFile = s_caFile->path();
        endpoint.connectTimeout = std::chrono::milliseconds(8000);
        auto socket = std::make_unique<TlsWebSocket>(endpoint);
        socket->setWakeCallback([this] {
            {
                std::lock_guard lock(m_wakeMutex);
                m_woken = true;
            }
            m_wake.notify_all();
        });
        build(std::move(socket), {.social = social, .log = [this](std::string_view line) {
                                      logLines.emplace_back(line);
                                  }});
        game->start();
        return *game;
    }

    // Frames, each after a wake-up (or a short nap, as a frame would come anyway), until `done`
    // holds; false when the time is up. Tweens move a frame's time each; the once-a-second work
    // stays out, so that the server hears only what the connection sends.
    template <typename Done>
    bool framesUntil(Done done, std::chrono::milliseconds timeout = kWait) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            clock.advance(1.0 / 30);
            tweener.update(clock);
            game->frame();
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::unique_lock lock(m_wakeMutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(33), [this] { return m_woken; });
            m_woken = false;
        }
    }

    // Frames for `duration`, to show that nothing more happens.
    void framesFor(std::chrono::milliseconds duration) {
        framesUntil([] { return false; }, duration);
    }

    bool online() { return game->connection().isOnline(); }
    bool panelShows() { return st().DisconPanel->active(); }
    bool logged(const std::string& part) const {
        for (const std::string& line : logLines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Generous: many builds share the machine.
    static constexpr std::chrono::milliseconds kWait{15000};

    std::unique_ptr<TestWebSocketServer> server;
    std::vector<std::string> logLines;

  private:
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};

}  // namespace okey::test
