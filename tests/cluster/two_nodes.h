#pragma once

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <string>
#include <vector>

#include "server/cluster/redis_bus.h"
#include "tests/cluster/engine_process.h"
#include "tests/cluster/eventually.h"
#include "tests/server/table_fixture.h"

namespace okey::server::testing_support {

// Two nodes of a cluster in one process: each hub with a bus of its own on one real Redis, both
// on one Database (the store the nodes share), their sessions on one event loop that the test
// turns. What crosses from one node to the other goes through Redis, as between two machines.
class TwoNodes : public ::testing::Test {
  protected:
    TwoNodes() = default;
    ~TwoNodes() override { db.flush(); }

    void SetUp() override {
        // A message published before a node listens is lost, as with any subscriber.
        ASSERT_TRUE(cluster_test::eventually([&] { return busOne.ready() && busTwo.ready(); }));
    }

    RedisBus::Settings node(int id) const {
        RedisBus::Settings settings;
        settings.url = redis.address();
        settings.node = id;
        return settings;
    }

    // A guest account (a new one for a new device) logged in on `hub`.
    std::unique_ptr<Client> login(Hub& hub, const std::string& device) {
        auto client = std::make_unique<Client>();
        client->session = std::make_shared<ClientSession>(
            hub, client->transport, boost::asio::make_strand(io), "192.0.2.7");
        client->session->opened();
        client->send(R"({"dev": ")" + device + "\"}");
        settle();
        client->seen = client->transport->frames.size();
        return client;
    }

    static int64_t id(const Client& c) { return c.session->account()->id; }

    // Turns the event loop until `done` holds; false when it never came.
    bool runUntil(const std::function<bool()>& done) {
        return cluster_test::eventually([&] {
            settleLoop(io, db);
            return done();
        });
    }

    void settle() { settleLoop(io, db); }

    // The frames with `key` that `c` received (whose value is `value` when given).
    static std::vector<boost::json::object> frames(const Client& c, const char* key,
                                                   const std::string& value = {}) {
        std::vector<boost::json::object> found;
        for (const auto& text : c.transport->frames) {
            auto o = boost::json::parse(text).as_object();
            if (!o.contains(key)) continue;
            if (!value.empty() && !(o.at(key).is_string() && o.at(key).as_string() == value)) {
                continue;
            }
            found.push_back(std::move(o));
        }
        return found;
    }
    static size_t count(const Client& c, const char* key, const std::string& value = {}) {
        return frames(c, key, value).size();
    }
    static std::string text(int64_t n) { return std::to_string(n); }

    // Hands won, as the store counts them, so that he may ask for friendship.
    void giveWins(const Client& c, int hands) {
        for (int i = 0; i < hands; ++i) {
            const int64_t hand = db.openHand(0, {{id(c), 1}});
            db.settleHand(hand, {{id(c), 1, "win"}}, {}, {id(c)}, id(c));
        }
    }

    // `a` asks `b` from his profile, the request crosses to b's node, and `b` accepts it there.
    void makeFriends(Client& a, Client& b) {
        giveWins(a, 10);
        a.send(R"({"ps":)" + text(id(b)) + "}");
        a.send(R"(["freq"])");
        ASSERT_TRUE(runUntil([&] { return count(b, "freq") == 1; }));
        b.send(R"({"add":")" + text(id(a)) + R"("})");
        ASSERT_TRUE(runUntil([&] { return count(a, "freq2") == 1; }));
        // The next request of the test is clear of the limits.
        db.clock().advance(std::chrono::seconds(10));
    }

    cluster_test::ScratchFolder scratch{"two-nodes"};
    cluster_test::EngineProcess redis{"redis", scratch.path() / "redis"};
    Options options = handTurnedOptions();
    Database db{":memory:"};
    boost::asio::io_context io;
    BotRoster bots{db, 5};
    RedisBus busOne{node(1)};
    RedisBus busTwo{node(2)};
    Hub one{io.get_executor(), db, options, bots, &busOne};
    Hub two{io.get_executor(), db, options, bots, &busTwo};
};

}  // namespace okey::server::testing_support
