#include "platform/net/web_socket_session.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/address.hpp>
#include <utility>

namespace okey {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using beast::error_code;

namespace {

// Small enough that a message over the limit is noticed before it has taken much more memory.
constexpr std::size_t readChunkBytes = 64 * 1024;

// Trust the system's authorities and, when configured, the local server's own CA. A problem
// with the extra file is kept and reported as the first step of the connection.
ssl::context makeTlsContext(const std::string& extraCaFile, std::string& problem) {
    ssl::context tls(ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
    error_code ec;
    tls.set_default_verify_paths(ec);
    if (ec) problem = "loading the system certificate authorities: " + ec.message();
    if (!extraCaFile.empty()) {
        tls.load_verify_file(extraCaFile, ec);
        if (ec) problem = "loading the CA file " + extraCaFile + ": " + ec.message();
    }
    tls.set_verify_mode(ssl::verify_peer);
    return tls;
}

bool isIpAddress(const std::string& host) {
    error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

// Beast fails the link on a bad frame by sending its close frame and shutting TLS down at once;
// the server's answering close frame then meets our close_notify, and that error is all the read
// reports. So on a read this error means the server broke the protocol.
bool isTeardownAfterBadFrame(error_code ec) {
    return ec.category() == asio::error::get_ssl_category() &&
           ERR_GET_REASON(static_cast<unsigned long>(ec.value())) ==
               SSL_R_APPLICATION_DATA_AFTER_CLOSE_NOTIFY;
}

// The code this side puts in its close frame when a read fails it, as Beast does; 1006 means
// the link went away without one.
int closeCodeOf(error_code ec) {
    if (isTeardownAfterBadFrame(ec)) return websocket::close_code::protocol_error;
    if (ec == websocket::error::bad_frame_payload) return websocket::close_code::bad_payload;
    if (ec == websocket::condition::protocol_violation)
        return websocket::close_code::protocol_error;
    return 1006;
}

}  // namespace

WebSocketSession::WebSocketSession(asio::io_context& io, const WebSocketEndpoint& endpoint,
                                   WebSocketEventQueue& events, std::function<void()> onFinished)
    : m_endpoint(endpoint),
      m_events(events),
      m_onFinished(std::move(onFinished)),
      m_tls(makeTlsContext(endpoint.extraCaFile, m_setupProblem)),
      m_resolver(io),
      m_deadline(io),
      m_ws(io, m_tls) {}

void WebSocketSession::start() {
    armDeadline(m_endpoint.connectTimeout);
    m_step = "preparing TLS";
    if (!m_setupProblem.empty()) {
        fail(m_step, {});
        return;
    }
    SSL* ssl = m_ws.next_layer().native_handle();
    // SNI carries names only; an address literal must not be sent in it.
    if (!isIpAddress(m_endpoint.host) && !SSL_set_tlsext_host_name(ssl, m_endpoint.host.c_str())) {
        fail(m_step,
             error_code(static_cast<int>(ERR_get_error()), asio::error::get_ssl_category()));
        return;
    }
    m_ws.next_layer().set_verify_callback([this](bool preverified, ssl::verify_context& context) {
        return verifyCertificate(preverified, context);
    });

    m_step = "resolving " + m_endpoint.host;
    m_resolver.async_resolve(
        m_endpoint.host, std::to_string(m_endpoint.port),
        [self = shared_from_this()](error_code ec, asio::ip::tcp::resolver::results_type hosts) {
            self->onResolve(ec, std::move(hosts));
        });
}

bool WebSocketSession::verifyCertificate(bool preverified, ssl::verify_context& context) {
    const bool ok = ssl::host_name_verification(m_endpoint.host)(preverified, context);
    if (!ok && m_certificateProblem.empty()) {
        m_certificateProblem =
            preverified
                ? "the certificate is not for " + m_endpoint.host
                : X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.native_handle()));
    }
    return ok;
}

void WebSocketSession::onResolve(error_code ec, asio::ip::tcp::resolver::results_type hosts) {
    if (ec || finished()) return fail(m_step, ec);
    m_step = "connecting";
    beast::get_lowest_layer(m_ws).async_connect(
        hosts, [self = shared_from_this()](error_code ec, const asio::ip::tcp::endpoint&) {
            self->onConnect(ec);
        });
}

void WebSocketSession::onConnect(error_code ec) {
    if (ec || finished()) return fail(m_step, ec);
    // Moves are a few bytes each: sent at once, not held back to fill a segment.
    error_code noDelay;
    beast::get_lowest_layer(m_ws).socket().set_option(asio::ip::tcp::no_delay(true), noDelay);
    m_step = "TLS handshake";
    m_ws.next_layer().async_handshake(
        ssl::stream_base::client,
        [self = shared_from_this()](error_code ec) { self->onTlsHandshake(ec); });
}

void WebSocketSession::onTlsHandshake(error_code ec) {
    if (ec || finished()) return fail(m_step, ec);
    m_step = "WebSocket handshake";

    // The opening deadline already bounds the handshake; once open, only silence counts.
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = websocket::stream_base::none();
    timeouts.idle_timeout = m_endpoint.idleTimeout.count() > 0
                                ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      m_endpoint.idleTimeout)
                                : websocket::stream_base::none();
    timeouts.keep_alive_pings = m_endpoint.idleTimeout.count() > 0;
    m_ws.set_option(timeouts);
    // Beast reports the server's close frame only after answering it and shutting TLS down,
    // which waits for the server's close_notify; a server that never sends one would hold the
    // close back until the idle timer. The player learns of it when the frame arrives.
    m_ws.control_callback([this](websocket::frame_type kind, beast::string_view) {
        if (kind == websocket::frame_type::close) onServerClose();
    });
    // The limit is ours (onRead), counted as the message arrives: when Beast's own limit trips,
    // its teardown error can hide the reason.
    m_ws.read_message_max(0);

    const bool ipv6 = m_endpoint.host.find(':') != std::string::npos;
    const std::string hostHeader = (ipv6 ? "[" + m_endpoint.host + "]" : m_endpoint.host) + ":" +
                                   std::to_string(m_endpoint.port);
    m_ws.async_handshake(hostHeader, "/",
                         [self = shared_from_this()](error_code ec) { self->onHandshake(ec); });
}

void WebSocketSession::onHandshake(error_code ec) {
    if (ec || finished()) return fail(m_step, ec);
    m_deadline.cancel();
    m_state = State::open;
    m_events.pushOpen();
    readNext();
}

void WebSocketSession::readNext() {
    // A fresh buffer over an empty string for each message, so a message moves out whole.
    if (!m_incomingBuffer) m_incomingBuffer.emplace(m_incoming);
    m_ws.async_read_some(
        *m_incomingBuffer, readChunkBytes,
        [self = shared_from_this()](error_code ec, std::size_t) { self->onRead(ec); });
}

void WebSocketSession::onRead(error_code ec) {
    if (ec == websocket::error::closed) {
        // The closing handshake is over: reported when the server's frame came (onServerClose),
        // or by onClose when we asked for the closure.
        if (m_quiet) finish();
        return;
    }
    if (ec) return fail("reading", ec);
    if (m_state != State::open) return;
    if (m_incoming.size() > m_endpoint.maxMessageBytes) return failTooBig();
    if (m_ws.is_message_done()) {
        m_incomingBuffer.reset();
        m_events.pushMessage(std::exchange(m_incoming, {}));
    }
    readNext();
}

void WebSocketSession::onServerClose() {
    if (m_state != State::open) return;
    const int code = m_ws.reason().code;
    // A close frame without a code reads as "no status received".
    m_events.pushClose(code == websocket::close_code::none ? 1005 : code);
    // Beast answers the frame and tears TLS down in the background; only tidying up is left.
    m_quiet = true;
    m_state = State::closing;
    armDeadline(m_endpoint.connectTimeout);
}

void WebSocketSession::failTooBig() {
    m_events.pushError("Connection to " + m_endpoint.url() + " lost while reading: a message " +
                       "over " + std::to_string(m_endpoint.maxMessageBytes) + " bytes");
    m_events.pushClose(websocket::close_code::too_big);
    // Told the UI already; the closing handshake that follows only tidies up.
    m_quiet = true;
    m_state = State::closing;
    m_incomingBuffer.reset();
    m_incoming = {};
    armDeadline(m_endpoint.connectTimeout);
    m_ws.async_close(websocket::close_code::too_big,
                     [self = shared_from_this()](error_code) { self->finish(); });
}

void WebSocketSession::send(std::string text) {
    if (m_state != State::open) return;
    m_outgoing.push_back(std::move(text));
    if (m_outgoing.size() == 1) writeNext();
}

void WebSocketSession::writeNext() {
    m_ws.text(true);
    m_ws.async_write(
        asio::buffer(m_outgoing.front()),
        [self = shared_from_this()](error_code ec, std::size_t) { self->onWrite(ec); });
}

void WebSocketSession::onWrite(error_code ec) {
    if (ec) return fail("sending", ec);
    m_outgoing.pop_front();
    if (m_state != State::open) {
        m_outgoing.clear();
        return;
    }
    if (!m_outgoing.empty()) writeNext();
}

void WebSocketSession::close(std::chrono::milliseconds limit) {
    switch (m_state) {
        case State::opening:
            finish();
            return;
        case State::open:
            m_state = State::closing;
            armDeadline(limit);
            m_ws.async_close(websocket::close_code::normal,
                             [self = shared_from_this()](error_code ec) { self->onClose(ec); });
            return;
        case State::closing:
            armDeadline(limit);
            return;
        case State::finished:
            return;
    }
}

void WebSocketSession::onClose(error_code ec) {
    if (ec) return fail("closing", ec);
    if (m_state == State::finished) return;
    const int code = m_ws.reason().code;
    m_events.pushClose(code == websocket::close_code::none ? websocket::close_code::normal : code);
    finish();
}

void WebSocketSession::armDeadline(std::chrono::milliseconds limit) {
    m_deadlineLimit = limit;
    m_deadline.expires_after(limit);
    m_deadline.async_wait([self = shared_from_this()](error_code ec) { self->onDeadline(ec); });
}

void WebSocketSession::onDeadline(error_code ec) {
    // A wait that completed just before the deadline moved is stale.
    if (ec || m_deadline.expiry() > std::chrono::steady_clock::now()) return;
    fail(m_state == State::closing ? "closing" : m_step, asio::error::timed_out);
}

void WebSocketSession::fail(std::string_view step, error_code ec) {
    if (m_state == State::finished) return;
    if (m_quiet) return finish();
    std::string reason = ec ? ec.message() : m_setupProblem;
    if (isTeardownAfterBadFrame(ec))
        reason = "the server sent a frame that breaks the WebSocket protocol";
    if (ec == asio::error::timed_out) {
        reason = "no answer within " + std::to_string(m_deadlineLimit.count()) + " ms";
    }
    if (!m_certificateProblem.empty()) reason += " (" + m_certificateProblem + ")";

    if (m_state == State::opening) {
        m_events.pushError("Unable to connect to " + m_endpoint.url() + ": " + std::string(step) +
                           ": " + reason);
    } else {
        m_events.pushError("Connection to " + m_endpoint.url() + " lost while " +
                           std::string(step) + ": " + reason);
        m_events.pushClose(closeCodeOf(ec));
    }
    finish();
}

void WebSocketSession::finish() {
    if (m_state == State::finished) return;
    m_state = State::finished;
    m_deadline.cancel();
    m_resolver.cancel();
    // Completes every pending operation with "aborted"; their handlers find the session finished.
    beast::get_lowest_layer(m_ws).close();
    if (m_onFinished) m_onFinished();
}

}  // namespace okey
