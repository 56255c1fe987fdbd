#include <gtest/gtest.h>

#include "tests/server/threaded_server.h"

// Logins to one account from connection after connection, on a server with several threads,
// while the connection being displaced keeps sending: each session's state is touched by its
// own strand only (the ThreadSanitizer build runs this too).
namespace okey::server {
namespace {

using namespace testing_support;

TEST(SessionRace, OneDeviceLoggingInFromManyConnectionsWhileTheLastOneKeepsPlaying) {
    ThreadedServer server;
    const std::string login = R"x({"dev": "shared-device", "chz": "test (OS)"})x";
    std::vector<std::unique_ptr<ThreadedConnection>> connections;
    connections.push_back(std::make_unique<ThreadedConnection>(server.hub, server.io));
    connections.back()->send(login);
    for (int round = 0; round < 150; ++round) {
        ThreadedConnection& playing = *connections.back();
        connections.push_back(std::make_unique<ThreadedConnection>(server.hub, server.io));
        connections.back()->send(login);
        // The displaced connection goes on as if nothing happened, then its link ends.
        for (const char* frame :
             {R"({"l":1})", R"(["req"])", R"({"cr":[{ "ucret":5, "gostergeli":0, "seri":0,
              "dual":0 }]})",
              R"({"start": "-" })", R"({"tile":-2})", R"({"jg":1})", R"({"name":"Yarış Adı"})",
              R"({"hata":"x"})", R"(["lg"])", R"({"tile":-1})"}) {
            playing.send(frame);
        }
        // Once the new login is through, the old connection has been told; some then end.
        connections.back()->waitFor(R"("name")");
        if (round % 3 == 0) playing.close();
    }
    // Let everything settle, then end every link.
    for (auto& c : connections) c->close();
    server.stop();

    ASSERT_TRUE(server.db.findDeviceAccount("shared-device").has_value());
    const auto totals = server.db.totals();
    EXPECT_EQ(totals.balances + totals.pots, totals.granted) << "no chip made or lost";
    size_t displaced = 0;
    for (auto& c : connections) displaced += c->transport->count(R"({"com":"ip"})");
    // Logins racing in the first rounds may take over in either order; most are taken over.
    EXPECT_GE(displaced, connections.size() / 2);
}

}  // namespace
}  // namespace okey::server
