#include "server/net/ws_session.h"

#include "server/log.h"
#include "server/metrics/server_metrics.h"

namespace okey::server {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

// A client frame is a short JSON text; the largest, a declared hand, is well under 1 KiB.
constexpr size_t kMaxFrame = 8 * 1024;
// Above this Beast itself fails the read, which ends the connection.
constexpr size_t kMaxMessage = 64 * 1024;
// A client that keeps sending after this many refusals in a row is cut off.
constexpr int kFloodLimit = 60;

}  // namespace

WsSession::WsSession(Stream&& stream, Hub& hub, std::unique_ptr<Hub::ConnectionSlot> slot)
    : m_ws(std::move(stream)), m_hub(hub), m_slot(std::move(slot)) {}

void WsSession::run(beast::http::request<beast::http::string_body> upgrade) {
    beast::get_lowest_layer(m_ws).expires_never();
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeouts.idle_timeout = std::chrono::seconds(150);
    timeouts.keep_alive_pings = true;
    m_ws.set_option(timeouts);
    m_ws.read_message_max(kMaxMessage);
    m_ws.async_accept(upgrade, [self = shared_from_this()](beast::error_code ec) {
        if (ec) return self->finish("accept", ec);
        self->m_client =
            std::make_shared<ClientSession>(self->m_hub, self->weak_from_this(),
                                            self->m_ws.get_executor(), self->m_slot->address());
        self->m_client->opened();
        self->read();
    });
}

void WsSession::read() {
    m_ws.async_read(m_buffer, [self = shared_from_this()](beast::error_code ec, size_t bytes) {
        self->onRead(ec, bytes);
    });
}

void WsSession::onRead(beast::error_code ec, size_t bytes) {
    if (ec) return finish("read", ec);
    const bool accepted = m_rate.allow();
    if (!accepted) serverMetrics().refused("frames").add();
    if (accepted && m_ws.got_text() && bytes <= kMaxFrame) {
        m_client->received(beast::buffers_to_string(m_buffer.data()));
    }
    // An idle connection holds no read buffer: the WebSocket's own takes the next frame's bytes.
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    if (m_rate.refusedInRow() > kFloodLimit) {
        logLine("session: dropping a client that keeps flooding");
        return disconnect();
    }
    read();
}

void WsSession::deliver(std::string frame) {
    boost::asio::post(m_ws.get_executor(),
                      [self = shared_from_this(), frame = std::move(frame)]() mutable {
                          if (self->m_finished || self->m_closing) return;
                          // A client that reads slower than that is gone for good.
                          if (!self->m_queue.push(std::move(frame))) return self->disconnect();
                          if (self->m_queue.size() == 1) self->write();
                      });
}

void WsSession::write() {
    m_ws.text(true);
    m_ws.async_write(
        boost::asio::buffer(m_queue.front()),
        [self = shared_from_this()](beast::error_code ec, size_t) { self->onWrite(ec); });
}

void WsSession::onWrite(beast::error_code ec) {
    if (ec) return finish("write", ec);
    m_queue.pop();
    if (!m_queue.empty() && !m_closing) write();
}

void WsSession::disconnect() {
    boost::asio::post(m_ws.get_executor(), [self = shared_from_this()] {
        if (self->m_closing || self->m_finished) return;
        // Set before the close starts, so that later frames are dropped and a second call does
        // nothing.
        self->m_closing = true;
        self->m_ws.async_close(websocket::close_code::policy_error,
                               [self](beast::error_code) { self->finish("close", {}); });
    });
}

// Read, write and close can each report the end of the same connection; the flag lets the client
// hear of it once. There is no client yet if the upgrade itself failed.
void WsSession::finish(const char*, beast::error_code) {
    if (m_finished) return;
    m_finished = true;
    m_queue.clear();
    if (m_client) m_client->closed();
}

}  // namespace okey::server
