/*
 * Lets tests read a node's HTTP status port: statusPortOf finds the port in the server's log, and
 * statusGet makes one blocking request on a fresh connection.
 */
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <string>
#include <utility>

#include "tests/e2e/server_process.h"

namespace okey::cluster_test {

// GET of a node's status port: the status code and the body.
inline std::pair<int, std::string> statusGet(uint16_t port, const std::string& target) {
    namespace http = boost::beast::http;
    // Never run, because every call on the stream is synchronous.
    boost::asio::io_context io;
    boost::beast::tcp_stream stream(io);
    stream.connect(
        boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, "127.0.0.1");
    http::write(stream, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    // Codes such as 404 or 503 are returned like any other; only a failed connection or exchange
    // throws.
    return {static_cast<int>(response.result_int()), response.body()};
}

// The status port a node printed.
inline uint16_t statusPortOf(const e2e::ServerProcess& node) {
    const std::string log = node.log();
    const std::string mark = "status on http://127.0.0.1:";
    const auto at = log.find(mark);
    if (at == std::string::npos) throw std::runtime_error("no status port in:\n" + log);
    // stoi stops at the first character that is not a digit, so "8081/x" would give 8081.
    return static_cast<uint16_t>(std::stoi(log.substr(at + mark.size())));
}

}  // namespace okey::cluster_test
