#include "platform/net/tls_web_socket.h"

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <exception>
#include <thread>
#include <utility>

#include "platform/net/web_socket_event_queue.h"
#include "platform/net/web_socket_session.h"

namespace okey {

namespace asio = boost::asio;

namespace {
// How long quitting waits for the server to answer our close frame.
constexpr std::chrono::milliseconds closeGraceOnDestruction{1000};
}  // namespace

class TlsWebSocket::Impl {
  public:
    explicit Impl(WebSocketEndpoint endpoint)
        : m_endpoint(std::move(endpoint)), m_thread([this] { run(); }) {}

    ~Impl() {
        // Whoever set the wake callback may be going away too.
        m_events.setWakeCallback({});
        const auto grace = std::min(closeGraceOnDestruction, m_endpoint.connectTimeout);
        asio::post(m_io, [this, grace] {
            m_quitting = true;
            if (m_session && !m_session->finished()) {
                m_session->close(grace);
            } else {
                m_io.stop();
            }
        });
        m_thread.join();
    }

    // The session is only ever touched on the I/O thread, so every call is posted there.
    void connect() {
        asio::post(m_io, [this] {
            if (m_session && !m_session->over()) return;
            if (m_session) m_session->abort();
            m_session.reset();
            try {
                // Beast's own timers may outlive a finished link, so quitting stops the loop
                // as soon as the link is done rather than waiting for them to run out.
                m_session = std::make_shared<WebSocketSession>(m_io, m_endpoint, m_events, [this] {
                    if (m_quitting) m_io.stop();
                });
                m_session->start();
            } catch (const std::exception& e) {
                m_session.reset();
                m_events.pushError("Unable to connect to " + m_endpoint.url() +
                                   ": preparing the connection: " + e.what());
            }
        });
    }

    void close() {
        asio::post(m_io, [this] {
            if (m_session) m_session->close(m_endpoint.connectTimeout);
        });
    }

    void sendText(std::string text) {
        asio::post(m_io, [this, text = std::move(text)]() mutable {
            if (m_session) m_session->send(std::move(text));
        });
    }

    WebSocketEventQueue& events() { return m_events; }

  private:
    void run() {
        // A handler that throws (memory exhausted) costs the connection, never the process.
        for (;;) {
            try {
                m_io.run();
                return;
            } catch (const std::exception& e) {
                if (m_session && !m_session->finished()) {
                    m_session->abort();
                    m_events.pushError("Connection to " + m_endpoint.url() +
                                       " failed: " + e.what());
                    m_events.pushClose(1006);
                }
            }
        }
    }

    WebSocketEndpoint m_endpoint;
    WebSocketEventQueue m_events;
    asio::io_context m_io{1};
    asio::executor_work_guard<asio::io_context::executor_type> m_work{m_io.get_executor()};
    std::shared_ptr<WebSocketSession> m_session;
    bool m_quitting = false;
    std::thread m_thread;
};

TlsWebSocket::TlsWebSocket(WebSocketEndpoint endpoint)
    : m_impl(std::make_unique<Impl>(std::move(endpoint))) {}

TlsWebSocket::~TlsWebSocket() = default;

void TlsWebSocket::connect() {
    m_impl->connect();
}

void TlsWebSocket::close() {
    m_impl->close();
}

void TlsWebSocket::sendText(std::string text) {
    m_impl->sendText(std::move(text));
}

std::size_t TlsWebSocket::poll(const WebSocketEvents& events) {
    return m_impl->events().poll(events);
}

void TlsWebSocket::setWakeCallback(std::function<void()> wake) {
    m_impl->events().setWakeCallback(std::move(wake));
}

}  // namespace okey
