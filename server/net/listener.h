#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <memory>

namespace okey::server {

class Hub;

// Accepts TCP connections, and for each one runs the TLS handshake and reads the first HTTP
// request: a WebSocket upgrade becomes a game session, anything else goes to the picture
// service.
class Listener : public std::enable_shared_from_this<Listener> {
  public:
    Listener(boost::asio::io_context& io, boost::asio::ssl::context& tls, Hub& hub,
             const boost::asio::ip::tcp::endpoint& endpoint);
    uint16_t port() const;
    void run();

  private:
    void accept();

    boost::asio::io_context& m_io;
    boost::asio::ssl::context& m_tls;
    Hub& m_hub;
    boost::asio::ip::tcp::acceptor m_acceptor;
};

}  // namespace okey::server
