#include <string>

#include "platform/net/web_socket.h"

namespace okey {

std::string WebSocketEndpoint::url() const {
    // An IPv6 literal needs brackets, or its colons would read as the port.
    const bool ipv6 = host.find(':') != std::string::npos;
    return "wss://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace okey
