#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <memory>

namespace okey::server {

class Hub;
class IoPool;

// Accepts TCP connections, each onto the next of the pool's loops, and for each one runs the
// TLS handshake and reads the first HTTP request: a WebSocket upgrade becomes a game session,
// anything else goes to the picture service.
class Listener : public std::enable_shared_from_this<Listener> {
  public:
    Listener(IoPool& loops, boost::asio::ssl::context& tls, Hub& hub,
             const boost::asio::ip::tcp::endpoint& endpoint);
    uint16_t port() const;
    void run();

  private:
    void accept();

    IoPool& m_loops;
    boost::asio::ssl::context& m_tls;
    Hub& m_hub;
    boost::asio::ip::tcp::acceptor m_acceptor;
};

}  // namespace okey::server
