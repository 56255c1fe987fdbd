/*
 * Checks how the server learns a player's address when a proxy stands in front of it. Version 1 of
 * the PROXY header is a line of text and version 2 a binary block; both parsers give the source
 * address, or nothing when the header names none, and throw ProxyHeaderError on malformed input.
 * The helpers build binary headers and read them in the two steps the parser expects. The last
 * test covers the list that says which peers count as proxies.
 */
#include "server/net/proxy_header.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/address.hpp>
#include <string>

#include "server/net/trusted_proxies.h"

namespace okey::server {
namespace {

using namespace std::string_literals;

TEST(ProxyHeaderV1, ReadsThePlayersAddressAndRefusesAnythingElse) {
    // An empty address occurs both in valid UNKNOWN lines and in refused ones, so a separate flag
    // tells the two apart.
    struct Case {
        std::string line;
        ProxiedAddress address;
        bool refused;
    };
    // After UNKNOWN the rest of the line is not examined, which is why addresses that make no
    // sense pass there. For TCP4 and TCP6 each part is checked, down to single spaces and ports
    // without leading zeros.
    const Case cases[] = {
        {"PROXY TCP4 203.0.113.7 10.0.0.2 56324 2096\r\n", "203.0.113.7", false},
        {"PROXY TCP6 2001:db8::1 2001:db8::2 1 65535\r\n", "2001:db8::1", false},
        {"PROXY UNKNOWN\r\n", std::nullopt, false},
        {"PROXY UNKNOWN ffff:f...f ffff:f...f 65535 65535\r\n", std::nullopt, false},
        {"PROXY TCP4 203.0.113.7 10.0.0.2 56324 2096\n", std::nullopt, true},  // no CR
        {"PROXY TCP4 203.0.113.7 10.0.0.2 56324\r\n", std::nullopt, true},     // a port short
        {"PROXY TCP4 2001:db8::1 10.0.0.2 1 2\r\n", std::nullopt, true},       // family differs
        {"PROXY TCP6 203.0.113.7 10.0.0.2 1 2\r\n", std::nullopt, true},
        {"PROXY TCP4 203.0.113.7 10.0.0.2 65536 2096\r\n", std::nullopt, true},  // port range
        {"PROXY TCP4 203.0.113.7 10.0.0.2 080 2096\r\n", std::nullopt, true},    // leading zero
        {"PROXY TCP4 203.0.113.7  10.0.0.2 1 2\r\n", std::nullopt, true},        // two spaces
        {"PROXY UDP4 203.0.113.7 10.0.0.2 1 2\r\n", std::nullopt, true},
        {"PROXY TCP4 999.0.113.7 10.0.0.2 1 2\r\n", std::nullopt, true},
        {"PROXY TCP4 " + std::string(100, '1') + "\r\n", std::nullopt, true},  // too long
    };
    for (const auto& c : cases) {
        if (c.refused) {
            EXPECT_THROW(parseProxyV1(c.line), ProxyHeaderError) << c.line;
        } else {
            EXPECT_EQ(parseProxyV1(c.line), c.address) << c.line;
        }
    }
}

// Builds the signature, a byte with version 2 in its upper half and the command in its lower half,
// the family, and the body length with the high byte first. A body of 12 bytes gives 00 0C; the
// length has two bytes, so a body must stay below 65536.
std::string v2(unsigned char command, unsigned char family, const std::string& body) {
    std::string header(kProxyV2Signature);
    header += static_cast<char>(0x20 | command);
    header += static_cast<char>(family);
    header += static_cast<char>(body.size() >> 8);
    header += static_cast<char>(body.size() & 0xFF);
    return header + body;
}

// Splits the header as a reader of a connection would: the fixed part tells how many bytes follow,
// and then both pieces are parsed. A declared length that differs from the real one is refused
// here in the helper.
ProxiedAddress parseWhole(const std::string& header) {
    const std::string_view all = header;
    const auto fixed = all.substr(0, kProxyV2Fixed);
    if (proxyV2Length(fixed) != all.size() - kProxyV2Fixed) throw ProxyHeaderError("length");
    return parseProxyV2(fixed, all.substr(kProxyV2Fixed));
}

TEST(ProxyHeaderV2, ReadsTheSourceOfTcpOverIPv4AndIPv6AndPassesOverTheRest) {
    const std::string v4 = "\xCB\x00\x71\x07"s + "\x0A\x00\x00\x02"s + "\xDC\x04\x08\x30"s;
    EXPECT_EQ(parseWhole(v2(1, 0x11, v4)), "203.0.113.7");
    // Extensions after the addresses (HAProxy may add some) change nothing.
    EXPECT_EQ(parseWhole(v2(1, 0x11, v4 + "\x04\x00\x01\x00"s)), "203.0.113.7");
    // Two addresses of 16 bytes and two ports of 2 make 36. Bytes 0 to 3 and byte 15 are set,
    // which gives 2001:db8::1.
    std::string v6(36, '\0');
    v6[0] = '\x20', v6[1] = '\x01', v6[2] = '\x0d', v6[3] = '\xb8', v6[15] = '\x01';
    EXPECT_EQ(parseWhole(v2(1, 0x21, v6)), "2001:db8::1");
    // LOCAL (the proxy's own check) and families without an address: the connection's stands.
    EXPECT_EQ(parseWhole(v2(0, 0x00, "")), std::nullopt);
    EXPECT_EQ(parseWhole(v2(1, 0x00, "")), std::nullopt);
    EXPECT_EQ(parseWhole(v2(1, 0x31, std::string(216, 'x'))), std::nullopt);  // unix socket

    // The declared length matches the 8 bytes sent, so the refusal comes from the parser finding
    // too little for two IPv4 addresses and their ports. The next line does the same with 12 bytes
    // where IPv6 needs 36.
    EXPECT_THROW(parseWhole(v2(1, 0x11, v4.substr(0, 8))), ProxyHeaderError);  // short
    EXPECT_THROW(parseWhole(v2(1, 0x21, v4)), ProxyHeaderError);
    EXPECT_THROW(parseWhole(v2(2, 0x11, v4)), ProxyHeaderError);  // no such command
    std::string version3 = v2(1, 0x11, v4);
    // Byte 12 follows the signature; 0x31 means version 3 with an otherwise valid command.
    version3[12] = '\x31';
    EXPECT_THROW(parseWhole(version3), ProxyHeaderError);
    std::string unsigned_ = v2(1, 0x11, v4);
    unsigned_[3] = 'X';
    EXPECT_THROW(parseWhole(unsigned_), ProxyHeaderError);
    EXPECT_THROW(parseWhole(v2(1, 0x11, std::string(2000, 'x'))), ProxyHeaderError);  // too long
}

TEST(TrustedProxies, TrustOnlyTheListedAddressesAndNetworks) {
    const TrustedProxies trusted("127.0.0.1, 10.1.0.0/16,::1,fd00::/8");
    const auto trusts = [&](const char* address) {
        return trusted.trusts(boost::asio::ip::make_address(address));
    };
    EXPECT_TRUE(trusts("127.0.0.1"));
    EXPECT_FALSE(trusts("127.0.0.2"));
    EXPECT_TRUE(trusts("10.1.255.3"));
    EXPECT_FALSE(trusts("10.2.0.1"));
    EXPECT_TRUE(trusts("::1"));
    EXPECT_TRUE(trusts("fd12::5"));
    EXPECT_FALSE(trusts("fe80::1"));
    EXPECT_TRUE(trusts("::ffff:127.0.0.1"));  // IPv4 as an IPv6 socket sees it
    // With no list nobody is trusted, not even the local machine.
    EXPECT_FALSE(TrustedProxies().trusts(boost::asio::ip::make_address("127.0.0.1")));
    // Names are not looked up, and a prefix must be a number of at most 32 for IPv4 and 128 for
    // IPv6. A bad entry throws instead of being skipped.
    for (const char* bad : {"localhost", "10.0.0.0/33", "::/129", "10.0.0.0/", "1.2.3.4/x"}) {
        EXPECT_THROW(TrustedProxies{bad}, std::invalid_argument) << bad;
    }
}

}  // namespace
}  // namespace okey::server
