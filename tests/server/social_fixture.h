#pragma once

#include <boost/json.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/server/table_fixture.h"

namespace okey::server::testing_support {

// Named players on the hand-turned hub, and what the social tests read of their frames.
class SocialFixture : public TableFixture {
  public:
    using TableFixture::TableFixture;

    // A guest account renamed `name`, logged in on a connection of its own.
    std::unique_ptr<Client> player(const std::string& name,
                                   const std::string& address = "192.0.2.1") {
        auto client = login("device-" + name, address);
        client->send(R"({"name":")" + name + R"("})");
        settle();
        client->seen = client->transport->frames.size();
        return client;
    }

    // The same account on a new connection, after the old one closed.
    std::unique_ptr<Client> again(Client& old, const std::string& name) {
        old.session->closed();
        settle();
        auto client = login("device-" + name);
        settle();
        return client;
    }

    static int64_t id(const Client& c) { return c.session->account()->id; }

    // Hands won, as the store counts them: a hand of one stake paid back to him.
    void giveWins(const Client& c, int hands) {
        for (int i = 0; i < hands; ++i) {
            const int64_t hand = db.openHand(0, {{id(c), 1}});
            db.settleHand(hand, {{id(c), 1, "win"}}, {}, {id(c)}, id(c));
        }
    }

    // The stacked first deal of winStackedHand: yellow 10 shown; the first player's rack, red 1-7
    // and blue 1-7, is finished with black 13.
    static inline const std::vector<int> kFinishedFirstRack = {
        49, 1,  2,  3,  4,  5,  6,  7,  27, 28, 29, 30, 31, 32, 33,
        26, 53, 54, 55, 56, 57, 58, 59, 66, 67, 68, 69, 70, 71, 72};

    // `winner` opens a table at a stake of 100 that two bots fill, `other` takes the second seat,
    // and `winner` declares the first hand finished; true once the win is announced. The test
    // sets options.dealTiles = kFinishedFirstRack before anyone logs in.
    bool winStackedHand(Client& winner, Client& other) {
        winner.send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
        if (!runUntil([&] { return seatedCount(winner) == 4; })) return false;
        other.send(R"({"jg":)" + std::to_string(hub.gameList(1).at(0).id) + "}");
        settle();
        other.send(R"({"player":2})");
        winner.send(R"({"start": "-" })");
        settle();
        winner.send(R"({"hand":[[1,2,3,4,5,6,7],[27,28,29,30,31,32,33]],"b":26})");
        return runUntil([&] { return findCom(winner, "w") != std::string::npos; });
    }

    // The answer follows the commit of what was queued before the request.
    void view(Client& viewer, const Client& viewed) {
        viewer.send(R"({"ps":)" + std::to_string(id(viewed)) + "}");
        settle();
    }

    // `a` asks `b` from his profile and `b` accepts the box.
    void makeFriends(Client& a, Client& b) {
        giveWins(a, 10);
        view(a, b);
        a.send(R"(["freq"])");
        b.send(R"({"add":")" + std::to_string(id(a)) + R"("})");
        settle();
        // The next request of the test is clear of the limit.
        hub.clock().advance(std::chrono::seconds(10));
    }

    // The frames with `key` that `c` received since he last looked (Client::seen), which the
    // call moves on.
    static std::vector<boost::json::object> fresh(Client& c, const char* key) {
        std::vector<boost::json::object> found;
        for (; c.seen < c.transport->frames.size(); ++c.seen) {
            auto o = c.frame(c.seen);
            if (o.contains(key)) found.push_back(std::move(o));
        }
        return found;
    }

    // Every frame with `key` (with "com" = `code` when given) that `c` received.
    static std::vector<boost::json::object> frames(const Client& c, const char* key,
                                                   const char* code = nullptr) {
        std::vector<boost::json::object> found;
        for (size_t i = 0; i < c.transport->frames.size(); ++i) {
            auto o = c.frame(i);
            if (!o.contains(key)) continue;
            if (code && o.at(key) != code) continue;
            found.push_back(std::move(o));
        }
        return found;
    }

    static size_t count(const Client& c, const char* key, const char* code = nullptr) {
        return frames(c, key, code).size();
    }

    static std::string text(const boost::json::value& v) {
        return v.is_string() ? std::string(v.as_string()) : boost::json::serialize(v);
    }
};

}  // namespace okey::server::testing_support
