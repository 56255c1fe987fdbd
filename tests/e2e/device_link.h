#pragma once

#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "tests/e2e/server_process.h"
#include "tests/e2e/wss_test_client.h"

namespace okey::e2e {

// A connection of the test's own to the server, outside any client, turned on a thread of its
// own: it logs in with a device id and hands every frame to `onFrame` on that thread, so the
// owner locks what it shares with the test. Declared last in its owner, it stops before the
// state its handler writes goes.
class DeviceLink {
  public:
    DeviceLink(const ServerProcess& server, std::string deviceId,
               WssTestClient::FrameHandler onFrame)
        : m_tls(clientTls(server.caFile().string())),
          m_client(std::make_shared<WssTestClient>(m_io, m_tls, server.port())) {
        m_client->onFrame(std::move(onFrame));
        m_client->start([this, device = std::move(deviceId)] {
            m_client->send(R"x({"dev": ")x" + device + R"x(", "chz": "e2e (OS)"})x");
        });
        m_thread = std::thread([this] { m_io.run(); });
    }
    ~DeviceLink() {
        m_client->close();
        m_io.stop();
        m_thread.join();
    }
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    void send(std::string frame) { m_client->send(std::move(frame)); }

  private:
    net::io_context m_io;
    net::ssl::context m_tls;
    std::shared_ptr<WssTestClient> m_client;
    std::thread m_thread;
};

}  // namespace okey::e2e
