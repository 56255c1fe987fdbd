#include "server/net/connection.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <optional>

#include "server/lobby/hub.h"
#include "server/net/proxy_reader.h"
#include "server/net/ws_session.h"
#include "server/picture/picture_service.h"
#include "server/web/static_files.h"

namespace okey::server {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;

// Accepts what a host name, an IPv4 address or a bracketed IPv6 address with a port is made of.
// The caller builds a URL from the text, so slashes, spaces and quotes are refused.
bool isPlainHost(std::string_view host) {
    if (host.empty() || host.size() > 100) return false;
    for (char c : host) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                        c == ':' || c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}

// The TLS handshake and the first request of a connection; also serves plain HTTPS GETs of
// the picture service on the same port.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
  public:
    HttpConnection(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls, Hub& hub,
                   uint16_t port)
        : m_stream(beast::tcp_stream(std::move(socket)), tls),
          m_deadline(m_stream.get_executor()),
          m_hub(hub),
          m_port(port) {}

    void run() {
        auto& tcp = beast::get_lowest_layer(m_stream);
        expireAfter(std::chrono::seconds(15));
        boost::system::error_code ec;
        const auto peer = tcp.socket().remote_endpoint(ec);
        if (ec) return;
        if (!m_hub.options().trustedProxies.trusts(peer.address())) {
            return handshake(peer.address().to_string());
        }
        readProxyHeader(tcp, [self = shared_from_this(), proxy = peer.address().to_string()](
                                 auto error, ProxiedAddress player) {
            if (error) return beast::get_lowest_layer(self->m_stream).close();
            self->handshake(player ? *player : proxy);
        });
    }

  private:
    // Closes the connection unless the step under way (and the ones after it) end before then.
    void expireAfter(std::chrono::seconds timeout) {
        m_deadline.expires_after(timeout);
        m_deadline.async_wait([weak = weak_from_this()](beast::error_code ec) {
            if (ec) return;
            auto self = weak.lock();
            // A wait that ended just as the stream was handed on must not touch what is left.
            if (self && !self->m_handedOver) beast::get_lowest_layer(self->m_stream).close();
        });
    }

    // The address limits count the player's address, so the slot is taken once it is known.
    void handshake(const std::string& address) {
        m_slot = m_hub.openConnection(address);
        if (!m_slot) return beast::get_lowest_layer(m_stream).close();
        m_stream.async_handshake(boost::asio::ssl::stream_base::server,
                                 [self = shared_from_this()](beast::error_code ec) {
                                     if (!ec) self->read();
                                 });
    }

    void read() {
        m_parser.emplace();
        m_parser->header_limit(8 * 1024);
        m_parser->body_limit(8 * 1024);
        expireAfter(std::chrono::seconds(30));
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = shared_from_this()](beast::error_code ec, size_t) {
                             if (ec) return self->shutdown();
                             self->onRequest(self->m_parser->release());
                         });
    }

    void onRequest(http::request<http::string_body> request) {
        if (beast::websocket::is_upgrade(request)) {
            m_deadline.cancel();
            m_handedOver = true;
            std::make_shared<WsSession>(std::move(m_stream), m_hub, std::move(m_slot))
                ->run(std::move(request));
            return;
        }
        auto response = std::make_shared<http::response<http::string_body>>();
        response->version(request.version());
        response->keep_alive(request.keep_alive());
        response->set(http::field::server, "okey-server");
        const bool gzip = request[http::field::accept_encoding].find("gzip") != std::string::npos;
        if (request.method() != http::verb::get) {
            response->result(http::status::method_not_allowed);
        } else if (auto file = serveWebFile(request.target(), m_hub.options().webDir, gzip)) {
            response->result(http::status::ok);
            response->set(http::field::content_type, file->contentType);
            for (const auto& [name, value] : file->headers) response->set(name, value);
            response->body() = std::move(file->body);
        } else {
            const std::string host(request[http::field::host]);
            const std::string origin =
                "https://" + (isPlainHost(host) ? host : "127.0.0.1:" + std::to_string(m_port));
            const HttpReply reply = m_hub.pictures().serve(request.target(), origin);
            response->result(static_cast<http::status>(reply.status));
            response->set(http::field::content_type, reply.contentType);
            response->body() = reply.body;
        }
        response->prepare_payload();
        http::async_write(m_stream, *response,
                          [self = shared_from_this(), response](beast::error_code ec, size_t) {
                              if (ec || !response->keep_alive()) return self->shutdown();
                              self->read();
                          });
    }

    void shutdown() {
        expireAfter(std::chrono::seconds(5));
        m_stream.async_shutdown([self = shared_from_this()](beast::error_code) {
            beast::get_lowest_layer(self->m_stream).close();
        });
    }

    TlsStream m_stream;
    // Bounds the TLS handshake and each HTTP request; the WebSocket has timeouts of its own.
    boost::asio::steady_timer m_deadline;
    bool m_handedOver = false;  // the stream is the WebSocket's now
    Hub& m_hub;
    uint16_t m_port;
    // Counts the connection against the player's address (the connection's own, or a trusted
    // proxy's word) for as long as it lives.
    std::unique_ptr<Hub::ConnectionSlot> m_slot;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
};

}  // namespace

void startConnection(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls, Hub& hub,
                     uint16_t port) {
    std::make_shared<HttpConnection>(std::move(socket), tls, hub, port)->run();
}

}  // namespace okey::server
