#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace okey::server {

// A PROXY protocol header that does not read as one: the connection ends.
class ProxyHeaderError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The PROXY protocol (versions 1 and 2, as HAProxy writes them) tells a node the address of the
// player behind the proxy that opened the connection. nullopt: the proxy has no address to tell
// (its own health check, an unknown family); the connection's own address stands.
using ProxiedAddress = std::optional<std::string>;

// Version 1: "PROXY TCP4|TCP6|UNKNOWN ...\r\n", at most 107 bytes with its line end.
constexpr size_t kProxyV1Longest = 107;
constexpr std::string_view kProxyV1Start = "PROXY ";
ProxiedAddress parseProxyV1(std::string_view line);

// Version 2: a fixed part of 16 bytes (signature, command, family, length), then `length` bytes
// of addresses and extensions.
constexpr size_t kProxyV2Fixed = 16;
constexpr std::string_view kProxyV2Signature{"\r\n\r\n\0\r\nQUIT\n", 12};
// The length of what follows the fixed part; throws when it is no version 2 header.
size_t proxyV2Length(std::string_view fixed);
ProxiedAddress parseProxyV2(std::string_view fixed, std::string_view rest);

}  // namespace okey::server
