#pragma once

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <boost/asio/compose.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <cerrno>
#include <memory>

namespace okey::server {

// TLS over a TCP connection in which OpenSSL reads and writes the socket itself, without
// buffers in between: an idle connection holds OpenSSL's session state and nothing more (its
// record buffers are released between records). Asio's own TLS stream keeps 34 KiB of staging
// buffers and a BIO pair for every connection for as long as it lives.
//
// One read, one write and a handshake or shutdown may be in flight at a time, as with any
// stream; every operation runs on the stream's executor. The stream's own timeout does not
// bound these operations (they wait on the socket, not through it): the owner arms its deadline.
class TlsStream {
  public:
    using executor_type = boost::beast::tcp_stream::executor_type;
    using next_layer_type = boost::beast::tcp_stream;

    TlsStream(boost::beast::tcp_stream&& tcp, boost::asio::ssl::context& tls);
    TlsStream(TlsStream&&) noexcept = default;

    executor_type get_executor() { return m_tcp.get_executor(); }
    next_layer_type& next_layer() { return m_tcp; }
    const next_layer_type& next_layer() const { return m_tcp; }

    template <class Token>
    auto async_handshake(boost::asio::ssl::stream_base::handshake_type, Token&& token) {
        return run<void(boost::system::error_code)>(Handshake{}, std::forward<Token>(token));
    }
    // Sends close_notify and waits for the peer's.
    template <class Token>
    auto async_shutdown(Token&& token) {
        return run<void(boost::system::error_code)>(Shutdown{}, std::forward<Token>(token));
    }
    template <class Buffers, class Token>
    auto async_read_some(const Buffers& buffers, Token&& token) {
        return run<void(boost::system::error_code, size_t)>(ReadSome{firstOf(buffers)},
                                                            std::forward<Token>(token));
    }
    // Writes at most one record's worth: a frame's header and payload, given apart, go out as
    // one record instead of two.
    template <class Buffers, class Token>
    auto async_write_some(const Buffers& buffers, Token&& token) {
        return run<void(boost::system::error_code, size_t)>(WriteSome::of(buffers),
                                                            std::forward<Token>(token));
    }

  private:
    struct SslFree {
        void operator()(SSL* ssl) const { SSL_free(ssl); }
    };

    // Each step is one call into OpenSSL: its return value, and the bytes it moved.
    struct Handshake {
        int operator()(SSL* ssl, size_t&) { return SSL_do_handshake(ssl); }
    };
    struct Shutdown {
        int operator()(SSL* ssl, size_t&);
    };
    struct ReadSome {
        boost::asio::mutable_buffer buffer;
        int operator()(SSL* ssl, size_t& moved) {
            return SSL_read_ex(ssl, buffer.data(), buffer.size(), &moved);
        }
        bool empty() const { return buffer.size() == 0; }
    };
    struct WriteSome {
        static constexpr size_t kRecord = 16 * 1024;
        std::unique_ptr<char[]> copy;  // the gathered buffers, only while the write is under way
        boost::asio::const_buffer buffer;

        template <class Buffers>
        static WriteSome of(const Buffers& buffers) {
            WriteSome w;
            size_t pieces = 0;
            size_t total = 0;
            for (auto it = boost::asio::buffer_sequence_begin(buffers);
                 it != boost::asio::buffer_sequence_end(buffers); ++it) {
                const boost::asio::const_buffer b(*it);
                if (b.size() == 0) continue;
                if (pieces++ == 0) w.buffer = b;
                total += b.size();
            }
            if (pieces < 2) return w;
            const size_t size = std::min(total, kRecord);
            w.copy.reset(new char[size]);
            boost::asio::buffer_copy(boost::asio::buffer(w.copy.get(), size), buffers);
            w.buffer = boost::asio::const_buffer(w.copy.get(), size);
            return w;
        }
        int operator()(SSL* ssl, size_t& moved) {
            return SSL_write_ex(ssl, buffer.data(), buffer.size(), &moved);
        }
        bool empty() const { return buffer.size() == 0; }
    };

    template <class Buffers>
    static boost::asio::mutable_buffer firstOf(const Buffers& buffers) {
        for (auto it = boost::asio::buffer_sequence_begin(buffers);
             it != boost::asio::buffer_sequence_end(buffers); ++it) {
            const boost::asio::mutable_buffer b(*it);
            if (b.size() > 0) return b;
        }
        return {};
    }

    // What a step that did not succeed asks for.
    enum class Next { done, read, write };
    Next afterFailure(int result, boost::system::error_code& ec);

    // Calls the step until it succeeds or fails, waiting on the socket when OpenSSL asks for it.
    // A result ready at once is still delivered through the executor, never inside the call.
    template <class Step, class Signature>
    struct Op {
        Op(TlsStream& s, Step st) : stream(s), step(std::move(st)) {}

        TlsStream& stream;
        Step step;
        bool started = false;
        bool finished = false;
        boost::system::error_code result;
        size_t moved = 0;

        template <class S>
        void operator()(S& self, boost::system::error_code ec = {}) {
            if (finished) return complete(self);
            const bool first = !started;
            started = true;
            if (ec) return finish(self, first, ec);
            if constexpr (requires { step.empty(); }) {
                if (step.empty()) return finish(self, first, {});
            }
            // A socket closed under the stream (a timeout) may have its number taken by another
            // connection's already: OpenSSL must not touch it again.
            if (!stream.m_tcp.socket().is_open()) {
                return finish(self, first, boost::asio::error::bad_descriptor);
            }
            ERR_clear_error();
            errno = 0;
            const int r = step(stream.m_ssl.get(), moved);
            if (r == 1) return finish(self, first, {});
            switch (stream.afterFailure(r, ec)) {
                case Next::read:
                    return stream.m_tcp.socket().async_wait(boost::asio::socket_base::wait_read,
                                                            std::move(self));
                case Next::write:
                    return stream.m_tcp.socket().async_wait(boost::asio::socket_base::wait_write,
                                                            std::move(self));
                case Next::done:
                    return finish(self, first, ec);
            }
        }

        template <class S>
        void finish(S& self, bool first, boost::system::error_code ec) {
            result = ec;
            finished = true;
            if (first) return boost::asio::post(stream.get_executor(), std::move(self));
            complete(self);
        }
        template <class S>
        void complete(S& self) {
            if constexpr (std::is_same_v<Signature, void(boost::system::error_code)>) {
                self.complete(result);
            } else {
                self.complete(result, result ? 0 : moved);
            }
        }
    };

    template <class Signature, class Step, class Token>
    auto run(Step step, Token&& token) {
        return boost::asio::async_compose<Token, Signature>(
            Op<Step, Signature>(*this, std::move(step)), token, m_tcp);
    }

    boost::beast::tcp_stream m_tcp;
    std::unique_ptr<SSL, SslFree> m_ssl;
};

// The WebSocket's closing handshake ends with this: TLS's close_notify both ways, then TCP's.
template <class Handler>
void async_teardown(boost::beast::role_type role, TlsStream& stream, Handler&& handler) {
    stream.async_shutdown([&stream, role, handler = std::forward<Handler>(handler)](
                              boost::system::error_code) mutable {
        using boost::beast::websocket::async_teardown;
        async_teardown(role, stream.next_layer(), std::move(handler));
    });
}

}  // namespace okey::server
