#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "core/controller/functions_script.h"
#include "platform/clock/clock.h"
#include "platform/clock/wall_clock.h"
#include "platform/net/tls_web_socket.h"
#include "platform/scene/label.h"
#include "platform/scene/scene.h"
#include "platform/services/fake_audio_out.h"
#include "platform/services/fake_device_info.h"
#include "platform/settings/memory_credential_store.h"
#include "platform/settings/memory_key_value_store.h"
#include "platform/tween/tweener.h"
#include "tests/platform/net/test_certs.h"
#include "tests/platform/net/test_web_socket_server.h"
#include "ui/layout_loader.h"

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
        ui::Layout::load(m_scene, "main.yaml", {.assetDir = OKEY_SOURCE_DIR "/assets"});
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
        m_game = std::make_unique<FunctionsScript>(Services{.scene = m_scene,
                                                            .tweener = m_tweener,
                                                            .clock = m_clock,
                                                            .wallClock = m_wall,
                                                            .settings = m_settings,
                                                            .credentials = m_credentials,
                                                            .device = m_device,
                                                            .audio = m_audio,
                                                            .socket = std::move(socket),
                                                            .social = nullptr,
                                                            .log = {}});
        m_game->start();
        while (!m_game->connection().isOnline()) {
            sleepUntilWoken();
            m_game->frame();
        }
        // The server reads only once its side of the handshake is over; until then what it is
        // told to send may be lost.
        m_game->connection().send(R"(["ready"])");
        if (!m_server.nextMessage()) throw std::runtime_error("the server never took the link");
        m_game->secondScene();
    }

    // Goes first: its socket closes the link while the server still answers.
    ~ClientOverTls() { m_game.reset(); }

    test::TestWebSocketServer& server() { return m_server; }

    // The loop idles until the socket has queued something.
    void sleepUntilWoken() {
        std::unique_lock lock(m_wakeMutex);
        if (!m_wake.wait_for(lock, kStall, [this] { return m_woken; }))
            throw std::runtime_error("no frame arrived within the stall limit");
        m_woken = false;
    }

    // Drains the socket: every queued frame goes through `Commands`.
    void dispatch() { m_game->frame(); }

    // The rest of the program's frame, outside what is measured.
    void finishFrame() {
        m_clock.advance(1.0 / 30);
        m_tweener.update(m_clock);
        m_scene.collectGarbage();
    }

    // What the last "io" frame put on the login screen.
    const std::string& onlineText() const { return m_game->state().onlineTx->get<Label>()->text(); }

    static constexpr std::chrono::seconds kStall{10};

  private:
    test::TestAuthority m_authority;
    test::TempFile m_caFile;
    test::TestWebSocketServer m_server;
    Scene m_scene;
    Tweener m_tweener;
    Clock m_clock{0.02};
    FakeWallClock m_wall;
    MemoryKeyValueStore m_settings;
    MemoryCredentialStore m_credentials;
    FakeDeviceInfo m_device;
    FakeAudioOut m_audio;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_woken = false;
    std::unique_ptr<FunctionsScript> m_game;
};

}  // namespace okey
