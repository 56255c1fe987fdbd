#pragma once

#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/patience.h"

namespace okey::cluster_test {

namespace net = boost::asio;
namespace beast = boost::beast;

// Opens a TLS WebSocket to 127.0.0.1:PORT from the loopback address `source` (127.0.0.2...,
// all this machine's), verifying the server against `caFile`, logs in with a device id and
// returns the server's answer to it (the login reply, or the toast that refuses it); throws when
// any step fails. `before` goes on the
// wire ahead of TLS (a PROXY protocol header, as a proxy would send it).
inline std::string loginFrom(const std::string& source, uint16_t port, const std::string& caFile,
                             const std::string& device, const std::string& before = {}) {
    net::io_context io;
    net::ssl::context tls(net::ssl::context::tls_client);
    tls.load_verify_file(caFile);
    tls.set_verify_mode(net::ssl::verify_peer);
    beast::websocket::stream<beast::ssl_stream<net::ip::tcp::socket>> ws(io, tls);
    auto& socket = beast::get_lowest_layer(ws);
    socket.open(net::ip::tcp::v4());
    socket.bind(net::ip::tcp::endpoint(net::ip::make_address(source), 0));
    // A server that never answers fails the test instead of holding it.
    timeval patience{static_cast<time_t>(e2e::kPatienceSeconds), 0};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    socket.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    if (!before.empty()) net::write(socket, net::buffer(before));
    SSL_set_tlsext_host_name(ws.next_layer().native_handle(), "localhost");
    ws.next_layer().set_verify_callback(net::ssl::host_name_verification("localhost"));
    ws.next_layer().handshake(net::ssl::stream_base::client);
    ws.handshake("localhost:" + std::to_string(port), "/");
    ws.write(net::buffer(R"x({"dev": ")x" + device + R"x(", "chz": "cluster (OS)"})x"));
    // The greeting comes before the login is taken; a new account's login answers once the
    // account is in the file, and a connection closed before that is logged in to nothing.
    std::string frame;
    while (frame.find("\"pid\"") == std::string::npos &&
           frame.find("\"toast\"") == std::string::npos) {
        beast::flat_buffer buffer;
        ws.read(buffer);
        frame = beast::buffers_to_string(buffer.data());
    }
    beast::error_code ignored;
    ws.close(beast::websocket::close_code::normal, ignored);
    return frame;
}

// The network addresses of the logins a node's store recorded.
inline std::vector<std::string> loginAddresses(const std::filesystem::path& dataDir) {
    std::vector<std::string> addresses;
    sqlite3* db = nullptr;
    const std::string file = (dataDir / "okey.sqlite").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT address FROM logins ORDER BY id", -1, &statement,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                addresses.emplace_back(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return addresses;
}

}  // namespace okey::cluster_test
