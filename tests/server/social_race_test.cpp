#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "tests/server/threaded_server.h"

// A friend logging in from connection after connection, sitting down and leaving tables and
// chatting, on a server with several threads, while the other friend keeps asking about him:
// the friend hears "on" and "off", "ijg" and "ilg" in the order they happened, and ends with
// what is true (the ThreadSanitizer build runs this too).
namespace okey::server {
namespace {

using namespace testing_support;
namespace json = boost::json;

TEST(SocialRace, AFriendComingAndGoingOnManyConnectionsIsHeardInOrder) {
    ThreadedServer server;
    Hub& hub = server.hub;
    Database& db = server.db;
    boost::asio::io_context& io = server.io;

    const std::string loginA = R"x({"dev": "race-a", "chz": "test (OS)"})x";
    const std::string loginB = R"x({"dev": "race-b", "chz": "test (OS)"})x";
    ThreadedConnection a(hub, io, "192.0.2.60");
    a.send(loginA);
    a.waitFor(R"("name")");
    std::vector<std::unique_ptr<ThreadedConnection>> bs;
    bs.push_back(std::make_unique<ThreadedConnection>(hub, io, "192.0.2.60"));
    bs.back()->send(loginB);
    bs.back()->waitFor(R"("name")");
    const int64_t idA = db.findDeviceAccount("race-a")->id;
    const int64_t idB = db.findDeviceAccount("race-b")->id;
    for (int i = 0; i < 10; ++i) {
        db.settleHand(db.openHand(0, {{idA, 1}}), {{idA, 1, "win"}}, {}, {idA}, idA);
    }
    a.send(R"({"ps":)" + std::to_string(idB) + "}");
    a.send(R"(["freq"])");
    bs.back()->waitFor(R"("freq":[)");
    bs.back()->send(R"({"add":")" + std::to_string(idA) + R"("})");
    a.waitFor(R"("freq2")");

    const std::string toB = R"(,"fid":)" + std::to_string(idB) + "}";
    for (int round = 0; round < 60; ++round) {
        ThreadedConnection& old = *bs.back();
        // Now and then his only connection ends just as the next one logs in.
        if (round % 4 == 1) old.close();
        bs.push_back(std::make_unique<ThreadedConnection>(hub, io, "192.0.2.60"));
        bs.back()->send(loginB);
        for (const char* frame :
             {R"({"l":1})", R"({"cr":[{ "ucret":5, "gostergeli":0, "seri":0, "dual":0 }]})",
              R"({"chat":"selam"})", R"({"start": "-" })", R"({"sohbet":0})", R"(["dlist"])",
              R"(["lg"])"}) {
            old.send(frame);
        }
        old.send(R"({"fchat":"naber","fid":)" + std::to_string(idA) + "}");
        a.send(R"({"fchat":"orada mısın")" + toB);
        a.send(R"({"ps":)" + std::to_string(idB) + "}");
        a.send(R"(["dlist"])");
        a.send(R"({"dav":)" + std::to_string(idB) + "}");
        bs.back()->waitFor(R"("name")");
        if (round % 3 == 0) old.close();
    }
    for (auto& b : bs) b->close();
    server.stop();

    // What Ali heard of Banu's presence and tables, in order.
    const json::value id(std::to_string(idB));
    std::vector<std::string> presence;
    std::string lastTable;
    for (const auto& text : a.transport->frames()) {
        const auto o = json::parse(text).as_object();
        if (o.contains("on") && o.at("on") == id) presence.push_back("on");
        if (o.contains("off") && o.at("off") == id) presence.push_back("off");
        if (o.contains("ijg")) lastTable = "ijg";
        if (o.contains("ilg") && o.at("ilg") == id) lastTable = "ilg";
    }
    ASSERT_FALSE(presence.empty());
    for (size_t i = 0; i < presence.size(); ++i) {
        EXPECT_EQ(presence[i], i % 2 == 0 ? "on" : "off") << "notice " << i;
    }
    EXPECT_EQ(presence.back(), "off") << "every connection of his has closed";
    EXPECT_EQ(lastTable, "ilg") << "he sits nowhere";
}

}  // namespace
}  // namespace okey::server
