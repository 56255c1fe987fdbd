#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <string>

namespace okey::server {

class Hub;

// Serves an accepted connection, unless the player's address holds too many already (or the
// server does): then it is closed at once. The player's address is the connection's own, or
// the word of a trusted proxy (its PROXY protocol header), and every limit per address counts it.
void startConnection(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls, Hub& hub,
                     uint16_t port);

}  // namespace okey::server
