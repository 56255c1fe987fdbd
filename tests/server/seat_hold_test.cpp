#include <gtest/gtest.h>

#include <algorithm>

#include "tests/server/table_fixture.h"

// A player whose link drops keeps his seat: the hand goes on, played for him, and logging in
// again seats him back with the table as it is.
namespace okey::server {
namespace {

using namespace testing_support;
namespace json = boost::json;

std::vector<int64_t> tilesOf(const json::value& v) {
    std::vector<int64_t> tiles;
    for (const auto& t : v.as_array()) tiles.push_back(number(t));
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

class SeatHold : public ::testing::Test, public TableFixture {
  protected:
    SeatHold() {
        // Bots think a little, so a hand stays in play while the test looks at it.
        options.botPaceSeconds = 0.05;
        options.turnSeconds = 600;
    }

    // A table of the player and three bots, its hand dealt; the player's rack.
    std::vector<int64_t> dealtTable(Client& me) {
        me.send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
        EXPECT_TRUE(runUntil([&] { return seatedCount(me) == 4; }));
        me.send(R"({"start": "-" })");
        settle();
        const size_t dealt = find(me, "hand");
        if (dealt == std::string::npos) {
            ADD_FAILURE() << "no deal";
            return {};
        }
        return tilesOf(me.frame(dealt).at("hand"));
    }

    // What a frame names itself by: its "com" code, or else its first key.
    static std::string kindOf(const json::object& o) {
        if (o.contains("com")) return "com " + std::string(o.at("com").as_string());
        return std::string(o.begin()->key());
    }

    std::vector<std::string> kindsFrom(const Client& c, size_t from) {
        std::vector<std::string> kinds;
        for (size_t i = from; i < c.transport->frames.size(); ++i)
            kinds.push_back(kindOf(c.frame(i)));
        return kinds;
    }
};

TEST_F(SeatHold, LoggingInAgainSeatsThePlayerBackWithHisRackAndTheTurn) {
    options.botPaceSeconds = 600;  // nothing is played for him while the test looks
    auto me = login("device-hold");
    const auto rack = dealtTable(*me);
    ASSERT_EQ(rack.size(), 15u) << "the table's first player";
    const int64_t account = me->session->account()->id;
    me->session->closed();
    settle();
    EXPECT_EQ(db.balance(account), kNewAccountChips - 100) << "the stake stays in the pot";

    auto back = login("device-hold");
    const size_t from = back->transport->frames.size();
    back->send(R"({"l":1})");
    settle();
    const auto kinds = kindsFrom(*back, from);
    const auto at = [&](const char* kind) {
        return std::find(kinds.begin(), kinds.end(), kind) - kinds.begin();
    };
    // The lobby's answer, then the table: the answer to a join, seats, the hand, the turn.
    ASSERT_LT(at("com jg"), static_cast<long>(kinds.size())) << ::testing::PrintToString(kinds);
    EXPECT_LT(at("com jg"), at("oyuncu"));
    EXPECT_LT(at("oyuncu"), at("fgosterge"));
    EXPECT_LT(at("fgosterge"), at("hand"));
    EXPECT_EQ(kinds.back(), "t");

    const auto joined = back->frame(findCom(*back, "jg", from));
    EXPECT_EQ(joined.at("gameId"), "1");
    EXPECT_EQ(joined.at("ucret"), "100");
    EXPECT_EQ(joined.at("seri"), "0");
    EXPECT_EQ(joined.at("dual"), "0");
    const auto seats = back->frame(find(*back, "oyuncu", from)).at("oyuncu").as_array();
    ASSERT_EQ(seats.size(), 4u);
    EXPECT_EQ(seats[0].at("p"), 1);
    EXPECT_EQ(number(seats[0].at("pid")), account);
    EXPECT_EQ(number(seats[0].at("score")), kNewAccountChips - 100);
    EXPECT_EQ(tilesOf(back->frame(find(*back, "hand", from)).at("hand")), rack);
    EXPECT_EQ(back->frame(find(*back, "fgosterge", from)).at("t"), 1) << "still his turn";

    // And the hand goes on with him.
    back->send(R"({"tile":)" + std::to_string(rack.front()) + "}");
    settle();
    const size_t discard = find(*back, "tile", from);
    ASSERT_NE(discard, std::string::npos);
    EXPECT_EQ(back->frame(discard).at("f"), 1);
    EXPECT_EQ(back->frame(discard).at("tile"), rack.front());
    EXPECT_TRUE(balanced());
}

TEST_F(SeatHold, WhatWasPlayedForHimMeanwhileIsOnTheRackHeComesBackTo) {
    auto me = login("device-away");
    auto watcher = login("device-watcher");
    const auto rack = dealtTable(*me);
    watcher->send(R"({"jg":1})");
    settle();
    me->session->closed();
    // Played for him: one of his fifteen tiles goes down.
    size_t put = std::string::npos;
    ASSERT_TRUE(runUntil([&] {
        for (size_t i = find(*watcher, "tile"); i != std::string::npos;
             i = find(*watcher, "tile", i + 1)) {
            if (watcher->frame(i).at("f") == 1) {
                put = i;
                return true;
            }
        }
        return false;
    }));
    ASSERT_NE(put, std::string::npos);

    auto back = login("device-away");
    const size_t from = back->transport->frames.size();
    back->send(R"({"l":1})");
    settle();

    // What the watcher saw of seat 1 meanwhile: its discards, takes and face-down draws.
    std::vector<int64_t> known = rack;
    std::vector<int64_t> lying;  // his discards nobody took
    size_t draws = 0;
    for (size_t i = 0; i < watcher->transport->frames.size(); ++i) {
        const auto o = watcher->frame(i);
        if (o.contains("tile") && o.contains("f") && o.at("f") == 1) {
            const int64_t t = number(o.at("tile"));
            known.erase(std::find(known.begin(), known.end(), t));
            lying.push_back(t);
        } else if (o.contains("nget")) {
            const auto& taken = o.at("nget").as_array();
            const int64_t t = number(taken[1]);
            if (number(taken[0]) == 1) known.push_back(t);
            if (!lying.empty() && lying.back() == t) lying.pop_back();
        } else if (o.contains("pull") && o.contains("f") && o.at("f") == 1) {
            ++draws;
        }
    }
    std::sort(known.begin(), known.end());
    const size_t hand = find(*back, "hand", from);
    ASSERT_NE(hand, std::string::npos);
    const auto shown = tilesOf(back->frame(hand).at("hand"));
    EXPECT_TRUE(std::includes(shown.begin(), shown.end(), known.begin(), known.end()));
    EXPECT_EQ(shown.size(), known.size() + draws);
    // His own newest discard lies on his spot again, put down as an automatic discard.
    if (!lying.empty() && shown.size() == 14) {
        const size_t own = findCom(*back, "-1", from);
        ASSERT_NE(own, std::string::npos);
        EXPECT_EQ(number(back->frame(own).at("comp")), lying.back());
    }
}

TEST_F(SeatHold, ALoginFromAnotherDeviceTakesTheSeatOver) {
    options.botPaceSeconds = 600;
    auto first = login("device-twice");
    const auto rack = dealtTable(*first);
    auto second = login("device-twice");
    settle();
    EXPECT_NE(findCom(*first, "ip"), std::string::npos);
    second->send(R"({"l":1})");
    settle();
    ASSERT_NE(find(*second, "hand"), std::string::npos);
    EXPECT_EQ(tilesOf(second->frame(find(*second, "hand")).at("hand")), rack);

    // The table now talks to the second connection only; the first is logged out.
    const size_t firstSeen = first->transport->frames.size();
    first->send(R"({"tile":)" + std::to_string(rack.back()) + "}");
    settle();
    EXPECT_EQ(find(*first, "tile", firstSeen), std::string::npos);
    second->send(R"({"tile":)" + std::to_string(rack.back()) + "}");
    settle();
    EXPECT_NE(find(*second, "tile"), std::string::npos);
    EXPECT_EQ(find(*first, "tile", firstSeen), std::string::npos);
}

TEST_F(SeatHold, NoHandStartsWhileASeatWaitsAndTheWaitEnds) {
    options.seatHoldSeconds = 0.3;
    auto host = login("device-host");
    auto guest = login("device-guest");
    host->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
    ASSERT_TRUE(runUntil([&] { return seatedCount(*host) == 4; }));
    guest->send(R"({"jg":1})");
    settle();
    guest->send(R"({"player":2})");
    settle();
    const int64_t hostAccount = host->session->account()->id;
    host->session->closed();
    settle();
    ASSERT_EQ(hub.seatedTable(hostAccount), hub.findTable(1)) << "his seat is kept";
    guest->send(R"({"start": "-" })");
    settle();
    EXPECT_EQ(find(*guest, "gosterge"), std::string::npos) << "the table waits for him";

    ASSERT_TRUE(runUntil([&] { return hub.seatedTable(hostAccount) == nullptr; }));
    guest->send(R"({"start": "-" })");
    settle();
    EXPECT_NE(find(*guest, "gosterge"), std::string::npos) << "the wait is over";
}

TEST_F(SeatHold, ASeatWhoseWaitEndedMidHandIsFreedWithTheHandsEnd) {
    options.seatHoldSeconds = 0;
    options.botPaceSeconds = 0;
    auto me = login("device-gone");
    dealtTable(*me);
    const int64_t account = me->session->account()->id;
    me->session->closed();
    // Played for him to the end; with nobody left the table closes and the pot is settled.
    ASSERT_TRUE(runUntil([&] { return hub.tableCount() == 0; }));
    EXPECT_EQ(hub.seatedTable(account), nullptr);
    EXPECT_TRUE(balanced());
    EXPECT_EQ(db.totals().pots, 0);

    auto back = login("device-gone");
    back->send(R"({"l":1})");
    settle();
    EXPECT_EQ(findCom(*back, "jg"), std::string::npos) << "nothing to come back to";
}

}  // namespace
}  // namespace okey::server
