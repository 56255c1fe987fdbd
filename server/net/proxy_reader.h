#pragma once

#include <boost/beast/core/tcp_stream.hpp>
#include <functional>

#include "server/net/proxy_header.h"

namespace okey::server {

// Reads the PROXY protocol header (v1 or v2) that opens a connection from a trusted proxy,
// byte for byte as far as it goes and no further, so what follows is left for TLS. The caller
// bounds the wait (closing the stream ends it). `done` gets an error for a missing or broken
// header.
void readProxyHeader(boost::beast::tcp_stream& stream,
                     std::function<void(boost::system::error_code, ProxiedAddress)> done);

}  // namespace okey::server
