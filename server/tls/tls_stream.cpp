#include "server/tls/tls_stream.h"

#include <boost/asio/ssl/error.hpp>
#include <csignal>
#include <mutex>
#include <stdexcept>

namespace okey::server {
namespace {

// OpenSSL writes the socket with write(2): a peer that has gone away would otherwise end the
// whole process with SIGPIPE instead of failing that one connection's write with EPIPE.
void ignoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

}  // namespace

TlsStream::TlsStream(boost::beast::tcp_stream&& tcp, boost::asio::ssl::context& tls)
    : m_tcp(std::move(tcp)), m_ssl(SSL_new(tls.native_handle())) {
    if (!m_ssl) throw std::runtime_error("SSL_new failed");
    ignoreBrokenPipes();
    m_tcp.socket().non_blocking(true);
    if (SSL_set_fd(m_ssl.get(), static_cast<int>(m_tcp.socket().native_handle())) != 1) {
        throw std::runtime_error("SSL_set_fd failed");
    }
    // A write may end after any whole record, and its retry may come from a copied buffer.
    SSL_set_mode(m_ssl.get(), SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ENABLE_PARTIAL_WRITE |
                                  SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // One read of the socket takes whatever records have come, not a header and then a body;
    // the buffer that takes them is released once they are read.
    SSL_set_read_ahead(m_ssl.get(), 1);
    SSL_set_accept_state(m_ssl.get());
}

int TlsStream::Shutdown::operator()(SSL* ssl, size_t&) {
    // 0: our close_notify is out, the peer's not in yet; the second call waits for it.
    const int sent = SSL_shutdown(ssl);
    return sent == 0 ? SSL_shutdown(ssl) : sent;
}

TlsStream::Next TlsStream::afterFailure(int result, boost::system::error_code& ec) {
    const int error = SSL_get_error(m_ssl.get(), result);
    if (error == SSL_ERROR_WANT_READ) return Next::read;
    if (error == SSL_ERROR_WANT_WRITE) return Next::write;
    const unsigned long queued = ERR_get_error();
    if (error == SSL_ERROR_ZERO_RETURN) {
        ec = boost::asio::error::eof;
    } else if (queued != 0 && ERR_GET_REASON(queued) != SSL_R_UNEXPECTED_EOF_WHILE_READING) {
        ec = boost::system::error_code(static_cast<int>(queued),
                                       boost::asio::error::get_ssl_category());
    } else if (error == SSL_ERROR_SYSCALL && errno != 0) {
        ec = boost::system::error_code(errno, boost::system::system_category());
    } else {
        // The peer closed the connection without close_notify.
        ec = boost::asio::ssl::error::stream_truncated;
    }
    return Next::done;
}

}  // namespace okey::server
