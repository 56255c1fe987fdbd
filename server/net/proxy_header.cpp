/*
 * Reads the two forms of the PROXY protocol header from bytes already received and returns the
 * player's address as text. Nullopt means the header is valid but names no usable address; a
 * malformed one throws ProxyHeaderError. For version 2 the caller first gets the length from the
 * fixed part, reads that many bytes, then passes both parts to the parser.
 */
#include "server/net/proxy_header.h"

#include <boost/asio/ip/address.hpp>
#include <charconv>
#include <sstream>
#include <vector>

namespace okey::server {
namespace {

// Far above the addresses and the few extensions HAProxy adds.
constexpr size_t kProxyV2Longest = 1024;

// The whole text must be a decimal number without leading zeros: "443" and "0" pass, while "080",
// "80x", "70000" and an empty word fail.
bool isPort(std::string_view text) {
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return ec == std::errc{} && end == text.data() + text.size() && port <= 65535 &&
           !text.empty() && (text == "0" || text.front() != '0');
}

}  // namespace

ProxiedAddress parseProxyV1(std::string_view line) {
    if (line.size() > kProxyV1Longest || !line.starts_with(kProxyV1Start) ||
        !line.ends_with("\r\n")) {
        throw ProxyHeaderError("PROXY v1: not a header line");
    }
    line.remove_suffix(2);
    std::vector<std::string_view> words;
    // The bound includes line.size(), so a trailing space yields a last empty word. Doubled spaces
    // yield empty words too, and the count of six below then refuses the line.
    for (size_t start = 0; start <= line.size();) {
        const size_t space = line.find(' ', start);
        const size_t end = space == std::string_view::npos ? line.size() : space;
        words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    // Tested before the word count, because whatever follows UNKNOWN is ignored.
    if (words.size() >= 2 && words[1] == "UNKNOWN") return std::nullopt;
    if (words.size() != 6 || (words[1] != "TCP4" && words[1] != "TCP6")) {
        throw ProxyHeaderError("PROXY v1: expected PROXY TCP4|TCP6 SOURCE DESTINATION PORT PORT");
    }
    boost::system::error_code sourceError, destinationError;
    const auto source = boost::asio::ip::make_address(std::string(words[2]), sourceError);
    const auto destination = boost::asio::ip::make_address(std::string(words[3]), destinationError);
    const bool v4 = words[1] == "TCP4";
    // Both addresses must be of the announced family, so TCP4 with "::1" is refused. The
    // destination and ports are checked, then dropped.
    if (sourceError || destinationError || source.is_v4() != v4 || destination.is_v4() != v4 ||
        !isPort(words[4]) || !isPort(words[5])) {
        throw ProxyHeaderError("PROXY v1: bad address or port");
    }
    // Written out again from the parsed form, so different spellings of one IPv6 address give the
    // same text.
    return source.to_string();
}

size_t proxyV2Length(std::string_view fixed) {
    if (fixed.size() != kProxyV2Fixed || !fixed.starts_with(kProxyV2Signature)) {
        throw ProxyHeaderError("PROXY v2: no signature");
    }
    const auto versionCommand = static_cast<unsigned char>(fixed[12]);
    // The high half of the byte is the version, the low half the command: 0x21 is version 2,
    // command 1.
    if ((versionCommand >> 4) != 2 || (versionCommand & 0x0F) > 1) {
        throw ProxyHeaderError("PROXY v2: unknown version or command");
    }
    // The length is big-endian: bytes 0x01 0x02 give 258. The casts keep bytes from 0x80 up from
    // turning negative where char is signed.
    const size_t length = static_cast<size_t>(static_cast<unsigned char>(fixed[14])) << 8 |
                          static_cast<unsigned char>(fixed[15]);
    if (length > kProxyV2Longest) throw ProxyHeaderError("PROXY v2: header too long");
    return length;
}

ProxiedAddress parseProxyV2(std::string_view fixed, std::string_view rest) {
    // Also checks the signature and the size of the fixed part, which makes the indexing below
    // valid.
    if (rest.size() != proxyV2Length(fixed)) throw ProxyHeaderError("PROXY v2: length differs");
    const auto command = static_cast<unsigned char>(fixed[12]) & 0x0F;
    if (command == 0) return std::nullopt;  // LOCAL: the proxy speaks for itself
    const auto family = static_cast<unsigned char>(fixed[13]);
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(rest[i]); };
    // Only TCP over IPv4 (0x11) or IPv6 (0x21) carries a player's address.
    if (family == 0x11) {
        // Two addresses of 4 bytes and two ports of 2 make 12. The source comes first, and
        // extensions may follow, so more is accepted.
        if (rest.size() < 12) throw ProxyHeaderError("PROXY v2: short IPv4 addresses");
        boost::asio::ip::address_v4::bytes_type bytes{};
        for (size_t i = 0; i < 4; ++i) bytes[i] = byte(i);
        return boost::asio::ip::address_v4(bytes).to_string();
    }
    if (family == 0x21) {
        // Here it is twice 16 bytes and twice 2, so 36.
        if (rest.size() < 36) throw ProxyHeaderError("PROXY v2: short IPv6 addresses");
        boost::asio::ip::address_v6::bytes_type bytes{};
        for (size_t i = 0; i < 16; ++i) bytes[i] = byte(i);
        return boost::asio::ip::address_v6(bytes).to_string();
    }
    return std::nullopt;
}

}  // namespace okey::server
