/*
 * Runs a secure WebSocket server on its own thread and lets a test script its behaviour. A session
 * goes through TLS handshake, HTTP upgrade and a read loop, and reports what it sees into
 * mailboxes on which the test thread waits. Commands travel the other way: they are posted to the
 * server thread and act on the latest client, so sockets and sessions are touched by that thread
 * alone. Sending, closing and dropping therefore return before anything has happened on the wire.
 */
#include "test_web_socket_server.h"

#include <openssl/ssl.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace okey::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using asio::ip::tcp;
using beast::error_code;

namespace {

// A queue the server thread fills and the test thread waits on.
template <typename T>
class Mailbox {
  public:
    void put(T value) {
        {
            std::lock_guard lock(m_mutex);
            m_items.push_back(std::move(value));
        }
        m_ready.notify_all();
    }

    std::optional<T> take(std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_mutex);
        // The condition is tested before sleeping, so a value that arrived earlier is returned at
        // once. Values come out in order of arrival, each of them once.
        if (!m_ready.wait_for(lock, timeout, [&] { return !m_items.empty(); })) return {};
        T value = std::move(m_items.front());
        m_items.pop_front();
        return value;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<T> m_items;
};

// One set for the whole server: if several clients connect, their entries share the same queues.
struct Mailboxes {
    Mailbox<ClientHello> hellos;
    Mailbox<std::string> messages;
    Mailbox<int> closeCodes;
};

// One client connection. Its pending handlers hold shared_ptrs to it, so it survives being
// replaced as the latest client until its last operation ends.
class ServerSession : public std::enable_shared_from_this<ServerSession> {
  public:
    ServerSession(tcp::socket socket, ssl::context& tls, Mailboxes& mail, bool refuseUpgrade)
        : m_ws(std::move(socket), tls), m_mail(mail), m_refuseUpgrade(refuseUpgrade) {
        // Raises the message limit to 64 MiB, above Beast's default of 16 MiB, so that tests can
        // send large messages.
        m_ws.read_message_max(64 * 1024 * 1024);
    }

    void start() {
        m_ws.next_layer().async_handshake(ssl::stream_base::server,
                                          [self = shared_from_this()](error_code ec) {
                                              if (!ec) self->readUpgrade();
                                          });
    }

    void send(std::string text) {
        m_outbox.push_back(std::move(text));
        // Beast allows one write at a time. A size of 1 means that nothing was in flight;
        // otherwise the running write picks this text up when it completes.
        if (m_outbox.size() == 1) writeNext();
    }

    void close(int code) {
        m_ws.async_close(static_cast<websocket::close_code>(code),
                         [self = shared_from_this()](error_code) {});
    }

    // Closes the TCP socket with neither a close frame nor a TLS shutdown, so the client sees the
    // connection break off.
    void drop() { beast::get_lowest_layer(m_ws).close(); }

    // Bytes straight onto the TLS stream, past the WebSocket framing.
    void sendRaw(std::string bytes) {
        // Kept in a member because the write reads from it after this function has returned.
        m_raw = std::move(bytes);
        asio::async_write(m_ws.next_layer(), asio::buffer(m_raw),
                          [self = shared_from_this()](error_code, std::size_t) {});
    }

  private:
    void readUpgrade() {
        // Reads the upgrade request separately instead of leaving it to async_accept, so that it
        // can be recorded and, if the test wants, refused.
        http::async_read(m_ws.next_layer(), m_buffer, m_request,
                         [self = shared_from_this()](error_code ec, std::size_t) {
                             if (!ec) self->onUpgrade();
                         });
    }

    void onUpgrade() {
        // Null when the client named no host in its TLS handshake; it is then recorded as an empty
        // string.
        const char* serverName =
            SSL_get_servername(m_ws.next_layer().native_handle(), TLSEXT_NAMETYPE_host_name);
        // Reported before the decision below, so a test can also wait for a client that is about
        // to be refused.
        m_mail.hellos.put({serverName ? serverName : "", std::string(m_request.target()),
                           std::string(m_request[http::field::sec_websocket_protocol])});
        if (m_refuseUpgrade) {
            // Answers 403 with an empty body and drops the connection only once that answer has
            // been written.
            m_response = {http::status::forbidden, m_request.version()};
            m_response.prepare_payload();
            http::async_write(
                m_ws.next_layer(), m_response,
                [self = shared_from_this()](error_code, std::size_t) { self->drop(); });
            return;
        }
        // Hands over the request already read; waiting for another one would stall the handshake.
        m_ws.async_accept(m_request, [self = shared_from_this()](error_code ec) {
            if (!ec) self->readNext();
        });
    }

    void readNext() {
        m_ws.async_read(m_buffer, [self = shared_from_this()](error_code ec, std::size_t) {
            self->onRead(ec);
        });
    }

    void onRead(error_code ec) {
        // Only a proper close frame yields a code. A broken connection ends the reading without an
        // entry, and clientCloseCode() then times out.
        if (ec == websocket::error::closed) m_mail.closeCodes.put(m_ws.reason().code);
        if (ec) return;
        std::string message = beast::buffers_to_string(m_buffer.data());
        // Reads append to the buffer, so without this "a" followed by "b" would arrive as "ab".
        m_buffer.consume(m_buffer.size());
        // Has to be worked out before the message is moved into the mailbox.
        const bool playDead = message == TestWebSocketServer::kStopReading;
        m_mail.messages.put(std::move(message));
        // With no read pending, Beast answers no more pings: the server looks dead.
        if (!playDead) readNext();
    }

    void writeNext() {
        m_ws.async_write(asio::buffer(m_outbox.front()),
                         [self = shared_from_this()](error_code ec, std::size_t) {
                             // The front text stays in the queue during the write, which reads
                             // from it. Appending to a deque does not move the elements already
                             // there, so send() may add more meanwhile.
                             self->m_outbox.pop_front();
                             if (!ec && !self->m_outbox.empty()) self->writeNext();
                         });
    }

    // Three layers: next_layer() is the TLS stream, used for the handshake and the upgrade, and
    // the lowest layer is the TCP stream.
    websocket::stream<beast::ssl_stream<beast::tcp_stream>> m_ws;
    Mailboxes& m_mail;
    bool m_refuseUpgrade;
    beast::flat_buffer m_buffer;
    http::request<http::string_body> m_request;
    http::response<http::string_body> m_response;
    std::deque<std::string> m_outbox;
    std::string m_raw;
};

}  // namespace

class TestWebSocketServer::Impl {
  public:
    Impl(const TestCertificate& certificate, bool refuseUpgrade)
        : m_refuseUpgrade(refuseUpgrade),
          m_acceptor(m_io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        m_tls.use_certificate_chain(asio::buffer(certificate.certificatePem));
        m_tls.use_private_key(asio::buffer(certificate.privateKeyPem), ssl::context::pem);
        // Queued before the thread starts, since run() would return at once on a context without
        // work.
        accept();
        m_thread = std::thread([this] { m_io.run(); });
    }

    ~Impl() {
        // Abandons whatever is still pending; the join ensures that no handler is running when the
        // members are destroyed.
        m_io.stop();
        m_thread.join();
    }

    std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }

    // Runs `action` on the latest client, on the server thread.
    template <typename Action>
    void withClient(Action action) {
        // A command posted while no client has connected does nothing and reports nothing, so a
        // test should first wait for the client.
        asio::post(m_io, [this, action = std::move(action)]() mutable {
            if (m_client) action(*m_client);
        });
    }

    // Declared before m_io so that it outlives the sessions held by pending handlers, which keep a
    // reference to it.
    Mailboxes mail;

  private:
    void accept() {
        m_acceptor.async_accept([this](error_code ec, tcp::socket socket) {
            if (ec) return;
            // Becomes the target of commands as soon as TCP connects, before the TLS handshake. An
            // earlier client is no longer reachable through withClient() but keeps being read.
            m_client =
                std::make_shared<ServerSession>(std::move(socket), m_tls, mail, m_refuseUpgrade);
            m_client->start();
            accept();
        });
    }

    bool m_refuseUpgrade;
    asio::io_context m_io;
    ssl::context m_tls{ssl::context::tls_server};
    tcp::acceptor m_acceptor;
    std::shared_ptr<ServerSession> m_client;
    std::thread m_thread;
};

TestWebSocketServer::TestWebSocketServer(const TestCertificate& certificate, bool refuseUpgrade)
    : m_impl(std::make_unique<Impl>(certificate, refuseUpgrade)) {}

TestWebSocketServer::~TestWebSocketServer() = default;

std::uint16_t TestWebSocketServer::port() const {
    return m_impl->port();
}

std::optional<ClientHello> TestWebSocketServer::waitForClient(std::chrono::milliseconds timeout) {
    // Returns the oldest hello not yet taken, or nothing when the time is up.
    return m_impl->mail.hellos.take(timeout);
}

std::optional<std::string> TestWebSocketServer::nextMessage(std::chrono::milliseconds timeout) {
    return m_impl->mail.messages.take(timeout);
}

std::optional<int> TestWebSocketServer::clientCloseCode(std::chrono::milliseconds timeout) {
    return m_impl->mail.closeCodes.take(timeout);
}

void TestWebSocketServer::send(std::string text) {
    m_impl->withClient(
        [text = std::move(text)](ServerSession& client) mutable { client.send(std::move(text)); });
}

void TestWebSocketServer::close(int code) {
    m_impl->withClient([code](ServerSession& client) { client.close(code); });
}

void TestWebSocketServer::sendRaw(std::string bytes) {
    m_impl->withClient([bytes = std::move(bytes)](ServerSession& client) mutable {
        client.sendRaw(std::move(bytes));
    });
}

void TestWebSocketServer::drop() {
    m_impl->withClient([](ServerSession& client) { client.drop(); });
}

}  // namespace okey::test
