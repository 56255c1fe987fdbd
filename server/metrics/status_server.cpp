/*
 * Answers health and metrics requests over plain HTTP on one background thread. The server accepts
 * a socket and hands it to a connection object, which loops from read to answer and back until an
 * error or a request without keep-alive closes it. Pending handlers hold the connection's shared
 * pointer, and that alone keeps it alive. As all handlers run on the one thread, connections need
 * no locks, but a slow probe holds up the other status requests.
 */
#include "server/metrics/status_server.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>

#include "server/log.h"
#include "server/metrics/metrics.h"

namespace okey::server {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;

// One HTTP exchange after another on a connection, until the client closes or stays quiet.
class StatusConnection : public std::enable_shared_from_this<StatusConnection> {
  public:
    StatusConnection(boost::asio::ip::tcp::socket socket, const Metrics& metrics,
                     const std::vector<ReadinessProbe>& probes)
        : m_stream(std::move(socket)), m_metrics(metrics), m_probes(probes) {}

    void read() {
        // Starts from an empty message, since the parse would otherwise add to the fields of the
        // previous request.
        m_request = {};
        // One deadline spans the wait for a request, its reading and the writing of its answer;
        // the next read renews it.
        m_stream.expires_after(std::chrono::seconds(30));
        http::async_read(m_stream, m_buffer, m_request,
                         [self = shared_from_this()](beast::error_code ec, size_t) {
                             if (ec) return self->close();
                             self->answer();
                         });
    }

  private:
    void answer() {
        auto response = std::make_shared<http::response<http::string_body>>();
        response->version(m_request.version());
        response->keep_alive(m_request.keep_alive());
        response->set(http::field::server, "okey-server");
        response->set(http::field::content_type, "text/plain; charset=utf-8");
        // The target is compared whole, so "/health?x=1" gets the 404. The view points into
        // m_request and holds only until the next read clears it.
        const std::string_view target = m_request.target();
        if (m_request.method() != http::verb::get) {
            response->result(http::status::method_not_allowed);
        } else if (target == "/health") {
            std::string missing;
            for (const auto& probe : m_probes) {
                bool ready = false;
                // A probe that throws leaves ready false and the loop goes on, so the answer names
                // everything that is missing: with both down, "not ready: store, bus".
                try {
                    ready = probe.ready();
                } catch (const std::exception&) {
                }
                if (!ready) missing += (missing.empty() ? "" : ", ") + probe.name;
            }
            response->result(missing.empty() ? http::status::ok
                                             : http::status::service_unavailable);
            response->body() = missing.empty() ? "ready\n" : "not ready: " + missing + "\n";
        } else if (target == "/metrics") {
            response->set(http::field::content_type, "text/plain; version=0.0.4; charset=utf-8");
            response->body() = m_metrics.text();
        } else {
            response->result(http::status::not_found);
            response->body() = "/health or /metrics\n";
        }
        // Sets Content-Length from the body, so it must come after the body is final; a client
        // that keeps the connection needs it to find the answer's end.
        response->prepare_payload();
        // The write only refers to the response, so the handler holds it too until the write is
        // done.
        http::async_write(m_stream, *response,
                          [self = shared_from_this(), response](beast::error_code ec, size_t) {
                              if (ec || !response->keep_alive()) return self->close();
                              self->read();
                          });
    }

    void close() {
        beast::error_code ignored;
        m_stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        m_stream.close();
    }

    beast::tcp_stream m_stream;
    const Metrics& m_metrics;
    const std::vector<ReadinessProbe>& m_probes;
    // Kept between reads, because it may already hold the first bytes of the next request.
    beast::flat_buffer m_buffer;
    http::request<http::empty_body> m_request;
};

}  // namespace

// Opening, binding and listening throw to the caller, before any thread exists. The first accept
// is queued before the thread starts, as run() would return at once with no work.
StatusServer::StatusServer(const boost::asio::ip::tcp::endpoint& endpoint, const Metrics& metrics,
                           std::vector<ReadinessProbe> probes)
    : m_acceptor(m_io), m_metrics(metrics), m_probes(std::move(probes)) {
    m_acceptor.open(endpoint.protocol());
    m_acceptor.set_option(boost::asio::socket_base::reuse_address(true));
    m_acceptor.bind(endpoint);
    m_acceptor.listen();
    // Asked of the socket, so an endpoint with port 0 yields the port really bound.
    m_port = m_acceptor.local_endpoint().port();
    accept();
    m_thread = std::thread([this] {
        // An exception from a handler leaves run(), is logged, and run() is entered again; a
        // normal return means the loop was stopped or has no work left.
        for (;;) {
            try {
                m_io.run();
                return;
            } catch (const std::exception& e) {
                logLine(std::string("status port: ") + e.what());
            }
        }
    });
}

StatusServer::~StatusServer() {
    // Stopping comes first, or the join would wait on the ever-pending accept. A handler already
    // running still finishes before the join returns.
    m_io.stop();
    if (m_thread.joinable()) m_thread.join();
}

void StatusServer::accept() {
    m_acceptor.async_accept([this](beast::error_code ec, boost::asio::ip::tcp::socket socket) {
        // Any other accept error skips the connection but still queues the next accept.
        if (ec == boost::asio::error::operation_aborted) return;
        if (!ec) std::make_shared<StatusConnection>(std::move(socket), m_metrics, m_probes)->read();
        accept();
    });
}

}  // namespace okey::server
