#pragma once

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/network_v6.hpp>
#include <string>
#include <vector>

namespace okey::server {

// The addresses whose connections open with a PROXY protocol header (HAProxy in front): only
// theirs is believed, and from them one is required. Everyone else is taken at the address of
// the connection, whatever he sends.
class TrustedProxies {
  public:
    TrustedProxies() = default;
    // Addresses or networks ("127.0.0.1", "10.0.0.0/8", "::1"), apart by commas; throws
    // std::invalid_argument naming the one that is not.
    explicit TrustedProxies(const std::string& list);

    bool empty() const { return m_networks.empty(); }
    bool trusts(const boost::asio::ip::address& address) const;

  private:
    // IPv4 as IPv4-mapped IPv6, so one kind of network holds both.
    std::vector<boost::asio::ip::network_v6> m_networks;
};

}  // namespace okey::server
