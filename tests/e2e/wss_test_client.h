/*
 * Gives tests an asynchronous WebSocket client over TLS, plus helpers to trust the server's
 * certificate and to read numbers. start sets off a chain of callbacks: TCP connect, TLS
 * handshake, WebSocket handshake, the connected callback, then a read loop that starts itself
 * again after each frame. An error in one of these steps, or in a write, ends in fail, which marks
 * the client closed. The pending operations hold a shared_ptr to the client, so create it with
 * make_shared; nothing happens until the io_context is run.
 */
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/json.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "tests/e2e/patience.h"

namespace okey::e2e {

namespace beast = boost::beast;
namespace net = boost::asio;

// A test client of the game server: a verified TLS WebSocket to localhost that hands every
// frame, parsed, to a callback. Runs on whatever io_context the test turns.
class WssTestClient : public std::enable_shared_from_this<WssTestClient> {
  public:
    using FrameHandler = std::function<void(const boost::json::object&)>;

    WssTestClient(net::io_context& io, net::ssl::context& tls, uint16_t port)
        : m_ws(net::make_strand(io), tls), m_port(port), m_resolver(io) {}

    // Stored directly and not through the strand, so set the handlers before start.
    void onFrame(FrameHandler handler) { m_handler = std::move(handler); }
    void onClosed(std::function<void()> handler) { m_closedHandler = std::move(handler); }

    void start(std::function<void()> connected) {
        m_connected = std::move(connected);
        auto& tcp = beast::get_lowest_layer(m_ws);
        // The connect and the TLS handshake; a busy server answers late, a dead one not at all.
        tcp.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(kPatienceSeconds)));
        tcp.async_connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), m_port),
                          [self = shared_from_this()](beast::error_code ec) {
                              if (ec) return self->fail(ec);
                              // Without this the system may hold back small frames to join them
                              // with later ones, which would slow down a game of many short
                              // messages.
                              beast::get_lowest_layer(self->m_ws)
                                  .socket()
                                  .set_option(net::ip::tcp::no_delay(true));
                              self->handshake();
                          });
    }

    // May be called from a handler or from outside, since the queue is touched only on the strand.
    // Call it after the connected callback: the first queued frame is written at once, whatever
    // state the handshake is in. After a failure frames are dropped silently.
    void send(std::string frame) {
        net::post(m_ws.get_executor(), [self = shared_from_this(), frame = std::move(frame)] {
            if (self->m_closed) return;
            self->m_queue.push_back(frame);
            // A size of 1 means no write was running. Otherwise the running write's handler picks
            // this frame up; the stream allows one async_write at a time.
            if (self->m_queue.size() == 1) self->write();
        });
    }

    // Starts the closing handshake and does not set m_closed itself. That happens when the pending
    // read ends with an error and calls fail.
    void close() {
        net::post(m_ws.get_executor(), [self = shared_from_this()] {
            if (self->m_closed) return;
            self->m_ws.async_close(beast::websocket::close_code::normal,
                                   [self](beast::error_code) {});
        });
    }

    // True after a normal close as well as after an error. It reads a plain bool, so call it from
    // the thread that runs the io.
    bool closed() const { return m_closed; }
    // Every handler of this client runs here; a caller's own timers should too.
    net::any_io_executor executor() { return m_ws.get_executor(); }
    const std::string& error() const { return m_error; }

  private:
    void handshake() {
        SSL_set_tlsext_host_name(m_ws.next_layer().native_handle(), "localhost");
        m_ws.next_layer().set_verify_callback(net::ssl::host_name_verification("localhost"));
        m_ws.next_layer().async_handshake(
            net::ssl::stream_base::client, [self = shared_from_this()](beast::error_code ec) {
                if (ec) return self->fail(ec);
                // The deadline set in start would otherwise keep running and cut off a long game.
                beast::get_lowest_layer(self->m_ws).expires_never();
                self->m_ws.async_handshake("localhost:" + std::to_string(self->m_port), "/",
                                           [self](beast::error_code ec2) {
                                               if (ec2) return self->fail(ec2);
                                               // Called before the first read, so what the callback
                                               // sets up is in place when the first frame is handed
                                               // over.
                                               if (self->m_connected) self->m_connected();
                                               self->read();
                                           });
            });
    }

    void read() {
        m_ws.async_read(m_buffer, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->fail(ec);
            const auto text = beast::buffers_to_string(self->m_buffer.data());
            // async_read appends to the buffer; left uncleared, the next frame would be parsed
            // together with this one.
            self->m_buffer.consume(self->m_buffer.size());
            // Text that is not JSON throws out of the io_context's run call and so into the test.
            // Valid JSON that is not an object is skipped.
            auto parsed = boost::json::parse(text);
            if (self->m_handler && parsed.is_object()) self->m_handler(parsed.as_object());
            self->read();
        });
    }

    void write() {
        m_ws.text(true);
        // The buffer only points to the string, so the frame must stay in the queue until the
        // write ends. Adding to the back of a deque does not move its elements.
        m_ws.async_write(net::buffer(m_queue.front()),
                         [self = shared_from_this()](beast::error_code ec, size_t) {
                             if (ec) return self->fail(ec);
                             self->m_queue.pop_front();
                             if (!self->m_queue.empty()) self->write();
                         });
    }

    void fail(beast::error_code ec) {
        // A lost link can fail both the pending read and the pending write. The first error is
        // kept and the closed handler runs once.
        if (m_closed) return;
        m_closed = true;
        m_error = ec.message();
        if (m_closedHandler) m_closedHandler();
    }

    beast::websocket::stream<beast::ssl_stream<beast::tcp_stream>> m_ws;
    uint16_t m_port;
    net::ip::tcp::resolver m_resolver;
    beast::flat_buffer m_buffer;
    std::deque<std::string> m_queue;
    FrameHandler m_handler;
    std::function<void()> m_connected;
    std::function<void()> m_closedHandler;
    bool m_closed = false;
    std::string m_error;
};

// Trusts just the authority in the given file and demands a valid certificate. It throws when the
// file cannot be loaded, so call it once the server is up.
inline net::ssl::context clientTls(const std::string& caFile) {
    net::ssl::context tls(net::ssl::context::tls_client);
    tls.load_verify_file(caFile);
    tls.set_verify_mode(net::ssl::verify_peer);
    return tls;
}

// Takes a number in either form: "77" and 77 both give 77. Text without leading digits, or a
// number that does not fit exactly, throws.
inline int64_t asNumber(const boost::json::value& v) {
    if (v.is_string()) return std::stoll(std::string(v.as_string()));
    return v.to_number<int64_t>();
}

}  // namespace okey::e2e
