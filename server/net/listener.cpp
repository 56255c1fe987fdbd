/*
 * Opens the listening socket and accepts connections in an endless chain, each accept starting the
 * next.
 */
#include "server/net/listener.h"

#include <boost/asio/strand.hpp>

#include "server/log.h"
#include "server/net/connection.h"
#include "server/net/io_pool.h"

namespace okey::server {

Listener::Listener(IoPool& loops, boost::asio::ssl::context& tls, Hub& hub,
                   const boost::asio::ip::tcp::endpoint& endpoint)
    : m_loops(loops), m_tls(tls), m_hub(hub), m_acceptor(boost::asio::make_strand(loops.first())) {
    m_acceptor.open(endpoint.protocol());
    // Lets a restarted server bind while old connections on the port are still in TIME_WAIT.
    m_acceptor.set_option(boost::asio::socket_base::reuse_address(true));
    m_acceptor.bind(endpoint);
    m_acceptor.listen(boost::asio::socket_base::max_listen_connections);
}

uint16_t Listener::port() const {
    // Asked from the socket, so an endpoint with port 0 gives the port the system chose.
    return m_acceptor.local_endpoint().port();
}

void Listener::run() {
    accept();
}

void Listener::accept() {
    // The new socket gets its own strand on the next loop, and its handlers run there.
    m_acceptor.async_accept(
        boost::asio::make_strand(m_loops.next()),
        [self = shared_from_this()](boost::system::error_code ec,
                                    boost::asio::ip::tcp::socket socket) {
            if (ec) {
                // The acceptor was closed, so the chain ends; other errors are logged and
                // accepting goes on.
                if (ec == boost::asio::error::operation_aborted) return;
                logLine("accept: " + ec.message());
            } else {
                // Game frames are small and each one waits for an answer.
                boost::system::error_code ignored;
                socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
                startConnection(std::move(socket), self->m_tls, self->m_hub, self->port());
            }
            self->accept();
        });
}

}  // namespace okey::server
