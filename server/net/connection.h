/*
 * Hands an accepted socket to its TLS handshake and first request.
 */
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

namespace okey::server {

class Hub;

void startConnection(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls, Hub& hub,
                     uint16_t port);

}  // namespace okey::server
