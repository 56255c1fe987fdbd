/*
 * Plays whole hands against a real hub by sending the JSON frames a client would send, then checks
 * the frames that came back and the chips in the store. The test's own thread turns the event
 * loop: `runUntil` goes on until a condition holds, timers included, while `settle` only drains
 * what is ready and commits the store's writes. Hands are played by calling `PlainPlayer::react`
 * inside the `runUntil` condition, so reading, answering and turning the loop alternate. Money is
 * checked by the sum of balances and pots, which must equal what was granted.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/server/table_fixture.h"

namespace okey::server {
namespace {

using namespace testing_support;
namespace json = boost::json;

// Plays one seat the plain way: draw from the pile, put the drawn tile down. Reads only what
// the server sends, as a client would.
class PlainPlayer {
  public:
    PlainPlayer(Client& client, int seat) : m_client(client), m_seat(seat) {}

    // Handles each frame once, going on from the client's `seen` mark, so it can be called as
    // often as the loop turns. A move sent from here may append frames to the same vector at once;
    // the index and the size read anew each round allow for that, where an iterator could be left
    // dangling.
    void react() {
        auto& frames = m_client.transport->frames;
        for (; m_client.seen < frames.size(); ++m_client.seen) {
            const auto o = json::parse(frames[m_client.seen]).as_object();
            if (o.contains("hand")) {
                // A new deal replaces the rack, so nothing is carried over from the hand before.
                m_rack.clear();
                for (const auto& t : o.at("hand").as_array()) m_rack.push_back(number(t));
            } else if (o.contains("tile") && o.contains("f")) {
                // A tile leaves the rack only when the server announces the discard, not when it
                // is sent, so a refused move would not upset the count. Ids are unique, twins
                // included, so at most one entry goes.
                if (number(o.at("f")) == m_seat) std::erase(m_rack, number(o.at("tile")));
                if (number(o.at("t")) == m_seat) play();
            } else if (o.contains("t") && o.size() == 1) {
                // A frame with nothing but "t" gives the turn to that seat; the size check keeps
                // out other frames that carry a "t" among their keys.
                if (number(o.at("t")) == m_seat) play();
            } else if (o.contains("pull") && number(o.at("pull")) != -1) {
                m_rack.push_back(number(o.at("pull")));
                // The drawn tile is the last in the rack and goes straight down, taking the rack
                // from 15 back to 14. A pull of -1 is a face-down draw and never gets here.
                if (m_active) m_client.send(R"({"tile":)" + std::to_string(m_rack.back()) + "}");
            } else if (o.contains("score") && o.at("score").is_array()) {
                ++hands;
            }
        }
    }

    // While inactive he sends nothing, but his rack still follows the frames.
    void setActive(bool active) { m_active = active; }
    const std::vector<int64_t>& rack() const { return m_rack; }
    int hands = 0;

  private:
    // Fifteen tiles at the start of a turn mean he moves first and owes only a discard. With
    // fourteen he asks for a draw, and `react` puts the tile down when the answer arrives.
    void play() {
        if (!m_active) return;
        if (m_rack.size() == 15) {
            m_client.send(R"({"tile":)" + std::to_string(m_rack.front()) + "}");
        } else {
            m_client.send(R"({"tile":-2})");
        }
    }

    Client& m_client;
    int m_seat;
    std::vector<int64_t> m_rack;
    bool m_active = true;
};

// Each test gets a fresh hub and its own in-memory store, so no accounts or tables carry over
// between tests.
class TableFlow : public ::testing::Test, public TableFixture {};

TEST_F(TableFlow, GuestCreatesATableBotsSitAndHandsPlayToTheEnd) {
    auto me = login("device-1");
    ASSERT_EQ(me->transport->frames.at(0), R"({"com":"gla"})");
    const size_t reply = find(*me, "name");
    ASSERT_NE(reply, std::string::npos);
    EXPECT_EQ(me->frame(reply).at("score"), "10000");
    EXPECT_NE(find(*me, "ioo", reply), std::string::npos);

    me->send(R"({"l":1})");
    EXPECT_NE(find(*me, "gamelist"), std::string::npos);
    me->send(R"({"cr":[{ "ucret":100, "gostergeli":1, "seri":0, "dual":0 }]})");
    // Looks through the seat lists in turn, as they grow while bots sit down, until one names four
    // players.
    ASSERT_TRUE(runUntil([&] {
        size_t i = find(*me, "oyuncu");
        while (i != std::string::npos) {
            if (me->frame(i).at("oyuncu").as_array().size() == 4) return true;
            i = find(*me, "oyuncu", i + 1);
        }
        return false;
    }));
    EXPECT_NE(findCom(*me, "cr"), std::string::npos);

    PlainPlayer player(*me, 1);
    for (int hand = 1; hand <= 5; ++hand) {
        me->send(R"({"start": "-" })");
        ASSERT_TRUE(runUntil([&] {
            player.react();
            // `hands` counts over the whole test, so the third round waits for a total of 3.
            return player.hands == hand;
        })) << "hand "
            << hand << " did not end";
        EXPECT_TRUE(balanced()) << "after hand " << hand;
        EXPECT_EQ(db.totals().pots, 0);
    }
    const size_t start = find(*me, "gosterge");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(me->frame(start).at("ucret"), "100");
    // Four stakes of 100 make the pot of 400.
    EXPECT_EQ(me->frame(start).at("canak"), "400");
}

TEST_F(TableFlow, TwoPlayerTableUsesSeatsOneAndThree) {
    auto me = login("device-dual");
    me->send(R"({"cr":[{ "ucret":5, "gostergeli":0, "seri":1, "dual":1 }]})");
    ASSERT_TRUE(runUntil([&] { return seatedCount(*me) == 2; }));
    // Walks on to the newest seat list; earlier ones may name fewer players, and two are indexed
    // below.
    size_t last = find(*me, "oyuncu");
    while (find(*me, "oyuncu", last + 1) != std::string::npos) last = find(*me, "oyuncu", last + 1);
    const auto seated = me->frame(last).at("oyuncu").as_array();
    EXPECT_EQ(seated[0].at("p"), 1);
    EXPECT_EQ(seated[1].at("p"), 3);
    me->send(R"({"start": "-" })");
    // Created after the start, yet it misses nothing, because it reads the client's frames from
    // the first one.
    PlainPlayer player(*me, 1);
    ASSERT_TRUE(runUntil([&] {
        player.react();
        return find(*me, "tile") != std::string::npos;
    }));
    const auto first = me->frame(find(*me, "tile"));
    EXPECT_EQ(first.at("f"), 1);
    EXPECT_EQ(first.at("t"), 3);
}

TEST_F(TableFlow, TheServerPlaysForAnAbsentPlayerThenABotTakesOver) {
    // Set before the table exists. With no grace in the fixture's options, each turn he misses
    // ends after about 20 ms, so a hand fits into the time `runUntil` allows.
    options.turnSeconds = 0.02;
    auto me = login("device-away");
    me->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
    ASSERT_TRUE(runUntil([&] { return seatedCount(*me) == 4; }));
    me->send(R"({"start": "-" })");
    // `find` passes over the text "score" of the login reply, so this waits for the balances at
    // the hand's end.
    ASSERT_TRUE(runUntil([&] { return find(*me, "score") != std::string::npos; }));
    // First turn, fifteen tiles: one of his tiles goes down for him.
    const size_t firstDiscard = find(*me, "tile");
    EXPECT_EQ(me->frame(firstDiscard).at("f"), 1);
    // Next turn, fourteen tiles: the drawn tile goes straight down, told with com "-1".
    const size_t automatic = findCom(*me, "-1");
    ASSERT_NE(automatic, std::string::npos);
    const auto comp = me->frame(automatic).at("comp");
    const size_t shown = find(*me, "tile", automatic);
    EXPECT_EQ(me->frame(shown).at("tile"), comp);
    // After three missed turns he draws no more "com -1": the bot draws for him.
    size_t missed = 0;
    for (size_t i = 0; i < me->transport->frames.size(); ++i) {
        const auto o = me->frame(i);
        if (o.contains("com") && o.at("com") == "-1") ++missed;
    }
    // Three turns are missed but only two are told this way: the first began with fifteen tiles
    // and needed no draw.
    EXPECT_EQ(missed, 2u);
    EXPECT_TRUE(balanced());
}

TEST_F(TableFlow, RefusedRequestsChangeNothing) {
    auto me = login("device-refused");
    // A new account has 10000 chips, so the highest stake it may set is 5000.
    me->send(R"({"cr":[{ "ucret":7000, "gostergeli":0, "seri":0, "dual":0 }]})");
    EXPECT_NE(findCom(*me, "hf"), std::string::npos) << "more than half his chips";
    me->send(R"({"jg":999})");
    EXPECT_NE(findCom(*me, "cl"), std::string::npos);
    me->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
    ASSERT_TRUE(runUntil([&] { return seatedCount(*me) == 4; }));
    me->send(R"({"start": "-" })");
    settle();
    const size_t dealt = find(*me, "hand");
    ASSERT_NE(dealt, std::string::npos);
    const auto dealtFrame = me->frame(dealt);
    std::vector<int64_t> rack;
    for (const auto& t : dealtFrame.at("hand").as_array()) rack.push_back(number(t));
    // Fifteen tiles mean it is his turn and a discard is due, so the refusals below are not for
    // moving out of turn.
    ASSERT_EQ(rack.size(), 15u);
    // The lowest id he does not hold, at most 16 since he has fifteen tiles. It is a real tile, so
    // only the holding can be at fault.
    TileId notHeld = 1;
    while (std::find(rack.begin(), rack.end(), notHeld) != rack.end()) ++notHeld;

    // Searches from this mark see only the answers to what follows.
    const size_t before = me->transport->frames.size();
    for (const char* frame : {"garbage", R"({"tile":"x"})", R"({"tile":500})", R"({"tile":-1})",
                              R"({"hand":"x","b":1})", R"({"hand":[[1,2,3]]})", R"(["zz"])",
                              R"({"chat":"a\u0001b"})", R"({"player":9})"}) {
        me->send(frame);
    }
    me->send(R"({"tile":)" + std::to_string(notHeld) + "}");
    settle();
    EXPECT_NE(find(*me, "toast", before), std::string::npos);
    EXPECT_EQ(find(*me, "tile", before), std::string::npos) << "no discard was made";

    // A declaration of tiles he does not hold brings his rack back as the server knows it.
    me->send(R"({"hand":[[)" + std::to_string(notHeld) + R"(]],"b":)" +
             std::to_string(rack.front()) + "}");
    settle();
    const size_t rehand = find(*me, "rehand", before);
    ASSERT_NE(rehand, std::string::npos);
    EXPECT_EQ(me->frame(rehand).at("rehand").as_array().size(), 15u);
    // His own tiles, but not a finished hand: told so, and the turn goes on.
    std::string groups = "[[";
    // Starts at 1 because the first tile is named as the finishing one; the other fourteen go into
    // a single group.
    for (size_t i = 1; i < rack.size(); ++i) {
        groups += std::to_string(rack[i]) + (i + 1 < rack.size() ? "," : "");
    }
    groups += "]]";
    const size_t toasts = me->transport->frames.size();
    me->send(R"({"hand":)" + groups + R"(,"b":)" + std::to_string(rack.front()) + "}");
    settle();
    EXPECT_NE(find(*me, "toast", toasts), std::string::npos);
    // The same tile he just offered to finish with must still be in his rack and free to go down.
    me->send(R"({"tile":)" + std::to_string(rack.front()) + "}");
    settle();
    EXPECT_NE(find(*me, "tile", toasts), std::string::npos) << "still his turn after the refusals";
    EXPECT_TRUE(balanced());
}

TEST_F(TableFlow, LeavingMidHandLeavesTheStakeAndABotFinishesTheHand) {
    auto host = login("device-host");
    auto guest = login("device-guest");
    host->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
    ASSERT_TRUE(runUntil([&] { return seatedCount(*host) == 4; }));
    guest->send(R"({"jg":1})");
    settle();
    EXPECT_NE(findCom(*guest, "jg"), std::string::npos);
    // Has to come before the start, or the bot in seat 2 would be dealt in instead of the guest.
    guest->send(R"({"player":2})");  // a bot keeps the seat only until a person wants it
    settle();
    host->send(R"({"start": "-" })");
    settle();
    ASSERT_NE(find(*guest, "hand"), std::string::npos) << "the guest is dealt in";
    host->send(R"(["lg"])");
    settle();
    EXPECT_NE(findCom(*host, "lg"), std::string::npos);
    // His stake of 100 was taken at the start and leaving does not return it: 10000 becomes 9900.
    EXPECT_EQ(db.balance(host->session->account()->id), kNewAccountChips - 100);
    PlainPlayer player(*guest, 2);
    ASSERT_TRUE(runUntil([&] {
        player.react();
        return player.hands == 1;
    }));
    // Unchanged at the end: whatever the bot makes of his seat neither pays nor costs him.
    EXPECT_EQ(db.balance(host->session->account()->id), kNewAccountChips - 100);
    EXPECT_TRUE(balanced());
    EXPECT_EQ(db.totals().pots, 0);
}

TEST_F(TableFlow, AccountsNamesAndSecondLogins) {
    auto first = login("device-x");
    auto again = login("device-x");
    settle();
    EXPECT_NE(findCom(*first, "ip"), std::string::npos);
    again->send(R"({"name":"Ab"})");
    again->send(R"({"name":"Yeni Ad Çok Güzel"})");
    settle();
    const size_t saved = findCom(*again, "ncs");
    ASSERT_NE(saved, std::string::npos);
    // The first saved name is the long one, which shows that "Ab" before it was not accepted.
    EXPECT_EQ(again->frame(saved).at("comn"), "Yeni Ad Çok Güzel");
    auto other = login("device-y");
    other->send(R"({"name":"Yeni Ad Çok Güzel"})");
    settle();
    EXPECT_EQ(findCom(*other, "ncs"), std::string::npos) << "names are unique";
    EXPECT_NE(find(*other, "toast"), std::string::npos);

    auto social = connect();
    social->send(R"({"token": "unknown","uniq": "d", "chz": "c", "plat": 0})");
    EXPECT_NE(findCom(*social, "clfb"), std::string::npos);
    // Added while the hub is already running, so the token has to be looked up when the login
    // arrives. The same connection may try again after its refusal.
    options.socialTokens["known"] = {3000042, "Sosyal Kullanıcı"};
    social->send(R"({"token": "known","uniq": "d", "chz": "c", "plat": 0})");
    settle();
    const size_t reply = find(*social, "name");
    ASSERT_NE(reply, std::string::npos);
    EXPECT_EQ(social->frame(reply).at("uid"), "3000042");
    EXPECT_EQ(social->frame(reply).at("name"), "Sosyal Kullanıcı");
}

}  // namespace
}  // namespace okey::server
