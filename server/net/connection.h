#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <string>

namespace okey::server {

class Hub;

// Where a connection comes from: the one place that says it, for every limit per address (the
// session's address is this). Empty when the peer has gone already.
std::string remoteAddress(const boost::asio::ip::tcp::socket& socket);

// Serves an accepted connection, unless its address holds too many already (or the server
// does): then it is closed at once.
void startConnection(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls, Hub& hub,
                     uint16_t port);

}  // namespace okey::server
