/*
 * Runs a small HTTPS server on its own thread, so that client tests can talk to a real TLS socket.
 * The accept loop hands each connection to a session, which goes through handshake, one request, a
 * route lookup, an optional delay, the response and the TLS shutdown. Sessions and the test thread
 * share the list of requested targets under a mutex, while the routes stay fixed once the thread
 * runs.
 */
#include "test_https_server.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <mutex>
#include <thread>

namespace okey::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using asio::ip::tcp;
using beast::error_code;

namespace {

struct Shared {
    std::map<std::string, TestRoute> routes;
    // Guards targets alone; routes is filled before the server thread starts and only read
    // afterwards.
    std::mutex mutex;
    std::vector<std::string> targets;
};

// Serves one request per connection. Each pending handler holds a shared_ptr to the session, so it
// lives until its last handler is done, and it must be created through make_shared.
class HttpsSession : public std::enable_shared_from_this<HttpsSession> {
  public:
    HttpsSession(tcp::socket socket, ssl::context& tls, Shared& shared)
        : m_stream(std::move(socket), tls), m_timer(m_stream.get_executor()), m_shared(shared) {}

    void start() {
        m_stream.async_handshake(ssl::stream_base::server,
                                 [self = shared_from_this()](error_code ec) {
                                     if (!ec) self->readRequest();
                                 });
    }

  private:
    void readRequest() {
        http::async_read(m_stream, m_buffer, m_request,
                         [self = shared_from_this()](error_code ec, std::size_t) {
                             if (!ec) self->answer();
                         });
    }

    void answer() {
        const std::string target(m_request.target());
        {
            // Recorded before the lookup, so a test also sees unknown targets, and sees a delayed
            // one while its answer is still held back.
            std::lock_guard lock(m_shared.mutex);
            m_shared.targets.push_back(target);
        }
        const auto found = m_shared.routes.find(target);
        TestRoute route;
        route.status = 404;
        if (found != m_shared.routes.end()) route = found->second;
        m_response = {static_cast<http::status>(route.status), m_request.version()};
        m_response.set(http::field::content_type, route.contentType);
        if (!route.location.empty()) m_response.set(http::field::location, route.location);
        m_response.body() = route.body;
        m_response.keep_alive(false);
        m_response.prepare_payload();
        // A delay of 0 takes the same path, as the timer then expires at once. The response is a
        // member because the write still reads from it after this function has returned.
        m_timer.expires_after(route.delay);
        m_timer.async_wait([self = shared_from_this()](error_code) {
            http::async_write(self->m_stream, self->m_response, [self](error_code, std::size_t) {
                self->m_stream.async_shutdown([self](error_code) {});
            });
        });
    }

    beast::ssl_stream<beast::tcp_stream> m_stream;
    asio::steady_timer m_timer;
    Shared& m_shared;
    beast::flat_buffer m_buffer;
    http::request<http::string_body> m_request;
    http::response<http::string_body> m_response;
};

}  // namespace

class TestHttpsServer::Impl {
  public:
    Impl(const TestCertificate& certificate, std::map<std::string, TestRoute> routes)
        : m_acceptor(m_io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        shared.routes = std::move(routes);
        m_tls.use_certificate_chain(asio::buffer(certificate.certificatePem));
        m_tls.use_private_key(asio::buffer(certificate.privateKeyPem), ssl::context::pem);
        // The accept must be queued before the thread starts, as run() returns at once when the
        // context has no work.
        accept();
        m_thread = std::thread([this] { m_io.run(); });
    }

    ~Impl() {
        // stop() makes run() return without waiting for open connections or delayed answers;
        // join() then keeps the members alive until the thread has left them.
        m_io.stop();
        m_thread.join();
    }

    std::uint16_t port() const { return m_acceptor.local_endpoint().port(); }

    // Declared before m_io and so destroyed after it: sessions owned by handlers still pending in
    // m_io hold a reference to this.
    Shared shared;

  private:
    void accept() {
        m_acceptor.async_accept([this](error_code ec, tcp::socket socket) {
            if (ec) return;
            std::make_shared<HttpsSession>(std::move(socket), m_tls, shared)->start();
            accept();
        });
    }

    asio::io_context m_io;
    ssl::context m_tls{ssl::context::tls_server};
    tcp::acceptor m_acceptor;
    std::thread m_thread;
};

TestHttpsServer::TestHttpsServer(const TestCertificate& certificate,
                                 std::map<std::string, TestRoute> routes)
    : m_impl(std::make_unique<Impl>(certificate, std::move(routes))) {}

TestHttpsServer::~TestHttpsServer() = default;

std::uint16_t TestHttpsServer::port() const {
    return m_impl->port();
}

std::string TestHttpsServer::url(const std::string& target, const std::string& host) const {
    return "https://" + host + ":" + std::to_string(port()) + target;
}

std::vector<std::string> TestHttpsServer::requestedTargets() const {
    std::lock_guard lock(m_impl->shared.mutex);
    return m_impl->shared.targets;
}

}  // namespace okey::test
