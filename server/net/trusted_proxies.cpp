/*
 * Turns a comma-separated list into IPv6 networks once, then answers whether an address lies in
 * one of them. IPv4 entries and the addresses asked about go through the same mapping into IPv6,
 * so a single comparison serves both families.
 */
#include "server/net/trusted_proxies.h"

#include <boost/asio/ip/network_v4.hpp>
#include <charconv>
#include <stdexcept>

namespace okey::server {
namespace {

namespace ip = boost::asio::ip;

ip::address_v6 asV6(const ip::address& address) {
    return address.is_v4() ? ip::make_address_v6(ip::v4_mapped, address.to_v4()) : address.to_v6();
}

ip::network_v6 parseNetwork(const std::string& text) {
    const std::string bad = "'" + text + "' is not an address or a network (ADDRESS/BITS)";
    const size_t slash = text.find('/');
    boost::system::error_code ec;
    const auto address = ip::make_address(text.substr(0, slash), ec);
    if (ec) throw std::invalid_argument(bad);
    const unsigned widest = address.is_v4() ? 32 : 128;
    unsigned bits = widest;
    if (slash != std::string::npos) {
        const std::string digits = text.substr(slash + 1);
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        // Checking `end` refuses trailing text such as "8x", which from_chars alone would accept
        // as 8.
        if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty() ||
            bits > widest) {
            throw std::invalid_argument(bad);
        }
    }
    const unsigned mapped = address.is_v4() ? bits + 96 : bits;
    return ip::network_v6(asV6(address), static_cast<unsigned short>(mapped)).canonical();
}

}  // namespace

TrustedProxies::TrustedProxies(const std::string& list) {
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma - start);
        while (!item.empty() && item.front() == ' ') item.erase(item.begin());
        while (!item.empty() && item.back() == ' ') item.pop_back();
        // Blank items are skipped, so an empty list leaves no networks and trusts nobody.
        if (!item.empty()) m_networks.push_back(parseNetwork(item));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

bool TrustedProxies::trusts(const ip::address& address) const {
    const auto v6 = asV6(address);
    for (const auto& network : m_networks) {
        if (ip::network_v6(v6, network.prefix_length()).canonical() == network) return true;
    }
    return false;
}

}  // namespace okey::server
