/*
 * End-to-end tests that start a real server process and talk to it over TLS, as players and as
 * plain HTTPS clients. They cover the chip ledger over whole hands, bad and excessive input, the
 * connection limit per address, and the picture service. The WebSocket tests turn a single io
 * context through runUntil, so their callbacks run on the test's own thread and may write its
 * locals without a lock. httpsGet blocks instead and needs no turning.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <boost/beast/http.hpp>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/e2e/chip_totals.h"
#include "tests/e2e/playing_client.h"
#include "tests/e2e/run_until.h"
#include "tests/e2e/server_process.h"

namespace okey::e2e {
namespace {

// Bots move at once, and no turn runs out however busy the machine (the longest turn the server
// allows): every move of the test's player is one it chose.
std::vector<std::string> quickBots(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--bot-delay",    "0",  "--bot-pace", "0",
                                     "--turn-seconds", "600"};
    // Extra options follow the common ones, so a test can add its own flags to the quick settings.
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(ServerGame, WholeHandsOverTlsKeepTheLedgerBalanced) {
    std::random_device random;
    for (int run = 0; run < 3; ++run) {
        // A new seed for each run, given to both the server and the player. The trace prints it
        // with a failure, so the run's random choices can be set up again.
        const uint32_t seed = random();
        SCOPED_TRACE("seed " + std::to_string(seed));
        ServerProcess server(quickBots({"--seed", std::to_string(seed)}));
        net::io_context io;
        auto tls = clientTls((server.dataDir() / "ca.pem").string());
        PlayingClient player(io, tls, server.port(), "e2e-device", 8, seed);
        int unbalanced = 0;
        player.handEnded = [&](int) {
            const auto t = chipTotals(server.dataDir());
            // Chips in accounts and pots must equal what the house granted, and no pot may be open
            // once a hand has ended. With 4000 granted, balances of 3980 and a pot of 20 add up,
            // yet still count as unbalanced because the pot was not paid out.
            if (t.balances + t.pots != t.granted || t.pots != 0) ++unbalanced;
        };
        player.start();
        // A closed link also ends the wait, so a dropped player fails at once with its hand count
        // instead of using up the whole patience.
        ASSERT_TRUE(runUntil(io, server, [&] { return player.done() || player.closed(); }))
            << "played " << player.handsPlayed() << " hands";
        EXPECT_FALSE(player.closed()) << player.connection().error();
        EXPECT_EQ(player.handsPlayed(), 8);
        EXPECT_EQ(unbalanced, 0);
        EXPECT_EQ(player.toasts(), 0) << "every move was a legal one";
        EXPECT_TRUE(server.running());
    }
}

TEST(ServerGame, BadFramesAndFloodsNeverHurtTheServer) {
    ServerProcess server(quickBots(), "abuse");
    net::io_context io;
    auto tls = clientTls((server.dataDir() / "ca.pem").string());
    auto rude = std::make_shared<WssTestClient>(io, tls, server.port());
    bool connected = false;
    rude->start([&] { connected = true; });
    ASSERT_TRUE(runUntil(io, server, [&] { return connected; }));
    // Empty, cut short, of the wrong type or out of range. The answers are not looked at; what
    // counts is that the process outlives them.
    for (const char* frame : {"", "{", "[1,2]", R"({"tile":"\u0000"})", R"({"cr":[{"ucret":-5}]})",
                              R"({"dev": 5})", R"({"l": 99})", R"(["lg"])"}) {
        rude->send(frame);
    }
    rude->send(std::string(100000, 'x'));  // over the frame limit: the link is dropped
    ASSERT_TRUE(runUntil(io, server, [&] { return rude->closed(); }));

    auto flooder = std::make_shared<WssTestClient>(io, tls, server.port());
    flooder->start([&] {
        // Sent in one burst from the connect callback, with none of the spacing PlayingClient
        // keeps.
        for (int i = 0; i < 500; ++i) flooder->send(R"(["ping"])");
    });
    ASSERT_TRUE(runUntil(io, server, [&] { return flooder->closed(); }))
        << "a client that keeps flooding is disconnected";

    // An ordinary player on the same process, to exercise normal play after the abuse.
    PlayingClient player(io, tls, server.port(), "after-abuse", 1, 7);
    player.start();
    ASSERT_TRUE(runUntil(io, server, [&] { return player.done() || player.closed(); }));
    EXPECT_TRUE(server.running());
}

TEST(ServerGame, AnAddressHoldsOnlySoManyConnections) {
    ServerProcess server(quickBots({"--connections-per-address", "3"}), "connections");
    net::io_context io;
    auto tls = clientTls((server.dataDir() / "ca.pem").string());
    std::vector<std::shared_ptr<WssTestClient>> held;
    int open = 0;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_shared<WssTestClient>(io, tls, server.port()));
        held.back()->start([&] { ++open; });
    }
    // All three must be open before the fourth tries, or it could take one of their places and be
    // accepted.
    ASSERT_TRUE(runUntil(io, server, [&] { return open == 3; }));
    auto fourth = std::make_shared<WssTestClient>(io, tls, server.port());
    bool fourthOpened = false;
    fourth->start([&] { fourthOpened = true; });
    ASSERT_TRUE(runUntil(io, server, [&] { return fourth->closed(); }))
        << "closed before its handshake";
    EXPECT_FALSE(fourthOpened);
    // The limit turns away the newcomer and leaves the connections already held alone.
    for (const auto& c : held) EXPECT_FALSE(c->closed());

    // One of them ends: its place is free again.
    held.front()->close();
    ASSERT_TRUE(runUntil(io, server, [&] { return held.front()->closed(); }));
    bool again = false;
    std::shared_ptr<WssTestClient> next;
    // The server learns of the end a moment after the client: a refused try is tried again.
    ASSERT_TRUE(runUntil(io, server, [&] {
        // The condition does work of its own: runUntil calls it between short turns of the io, and
        // it starts a new try when there is none or the last was closed. Checking `again` first
        // keeps it from opening another connection after a success.
        if (again) return true;
        if (!next || next->closed()) {
            next = std::make_shared<WssTestClient>(io, tls, server.port());
            next->start([&] { again = true; });
        }
        return false;
    }));
    EXPECT_TRUE(server.running());
}

// One blocking GET on a connection of its own. It returns the body and puts the HTTP code in
// `status`; a failed connect, handshake or read throws, which fails the test.
std::string httpsGet(net::io_context& io, net::ssl::context& tls, uint16_t port,
                     const std::string& target, int& status) {
    beast::ssl_stream<beast::tcp_stream> stream(io, tls);
    SSL_set_tlsext_host_name(stream.native_handle(), "localhost");
    stream.set_verify_callback(net::ssl::host_name_verification("localhost"));
    beast::get_lowest_layer(stream).connect(
        net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    stream.handshake(net::ssl::stream_base::client);
    namespace http = beast::http;
    // 11 is Beast's way of writing HTTP/1.1.
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, "localhost:" + std::to_string(port));
    request.keep_alive(false);
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    status = response.result_int();
    // The whole response has been read by now, so an error in the TLS goodbye, common when a peer
    // just closes, does not matter.
    beast::error_code ignored;
    stream.shutdown(ignored);
    return response.body();
}

TEST(ServerGame, PictureServiceAnswersWithAnAvatarAddress) {
    ServerProcess server({}, "pictures");
    // The token is read from the settings in the server's data directory, so the file must be
    // there once ServerProcess is constructed.
    std::ifstream settings(server.dataDir() / "settings.json");
    std::stringstream text;
    text << settings.rdbuf();
    const std::string token(boost::json::parse(text.str()).at("picture_token").as_string());
    net::io_context io;
    auto tls = clientTls((server.dataDir() / "ca.pem").string());
    int status = 0;
    httpsGet(io, tls, server.port(),
             "/3000042/picture?width=74&height=74&redirect=false&access_token=wrong", status);
    // A wrong token is refused first, which shows that the 200 below depends on the right one.
    EXPECT_EQ(status, 401);
    const auto body = httpsGet(
        io, tls, server.port(),
        "/3000042/picture?width=74&height=74&redirect=false&access_token=" + token, status);
    ASSERT_EQ(status, 200);
    const std::string url(boost::json::parse(body).at("data").at("url").as_string());
    const std::string origin = "https://localhost:" + std::to_string(server.port());
    // A prefix test, and an ASSERT because the next request cuts the origin off. On port 8443 the
    // origin is 22 characters long, so substr(22) leaves the path from its slash on.
    ASSERT_EQ(url.rfind(origin, 0), 0u) << url;
    const auto png = httpsGet(io, tls, server.port(), url.substr(origin.size()), status);
    EXPECT_EQ(status, 200);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace
}  // namespace okey::e2e
