#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/json.hpp>
#include <memory>
#include <numeric>
#include <optional>
#include <random>

#include "server/game/bot.h"
#include "server/game/shuffle.h"
#include "server/game/solver.h"
#include "server/lobby/bot_roster.h"
#include "server/store/database.h"
#include "server/table/table.h"
#include "tests/server/table_fixture.h"

// Leaving a hand under way: the stake stays in the pot, the hand is played to its end and never
// called off for want of people, and a seat kept elsewhere is given up first.
namespace okey::server {
namespace {

namespace json = boost::json;
using namespace testing_support;

int64_t idOf(const json::value& v) {
    return v.is_string() ? std::stoll(std::string(v.as_string())) : v.to_number<int64_t>();
}

// A person at seat 1 who plays exactly as the server's bots do (take the discard when it helps,
// finish when he can, else put down the least useful tile) until his `leaveAfter`-th move, when
// he stands up: from then on a bot plays the seat the same way, so a hand he leaves goes on as
// the hand he stays in.
class BotLikePlayer : public Peer {
  public:
    explicit BotLikePlayer(int leaveAfter) : m_leaveAfter(leaveAfter) {}

    void send(std::string text) override {
        const auto frame = json::parse(text).as_object();
        if (frame.contains("gosterge")) {
            m_okey = okeyFaceFor(printedFace(static_cast<TileId>(idOf(frame.at("gosterge")))));
        } else if (frame.contains("hand") && frame.at("hand").is_array()) {
            m_rack.clear();
            for (const auto& t : frame.at("hand").as_array()) m_rack.push_back(idOf(t));
        } else if (frame.contains("t") && frame.size() == 1) {
            if (idOf(frame.at("t")) == 1 && m_rack.size() == 15) act();
        } else if (frame.contains("tile") && frame.contains("f")) {
            const auto tile = static_cast<TileId>(idOf(frame.at("tile")));
            if (idOf(frame.at("f")) == 1) std::erase(m_rack, tile);
            if (idOf(frame.at("t")) == 1 && idOf(frame.at("f")) != 1) {
                m_offered = tile;
                act();
            }
        } else if (frame.contains("pull") && frame.at("pull").is_int64() &&
                   idOf(frame.at("f")) == 1) {
            m_rack.push_back(static_cast<TileId>(frame.at("pull").as_int64()));
            act();
        } else if (frame.contains("nget") && idOf(frame.at("nget").as_array().at(0)) == 1) {
            m_taken = static_cast<TileId>(idOf(frame.at("nget").as_array().at(1)));
            m_rack.push_back(*m_taken);
            act();
        } else if (frame.contains("mini") || (frame.contains("com") && frame.at("com") == "w")) {
            ended = true;  // the winner is told so; the others see his hand
        }
    }

    std::function<void(const std::string&)> say;
    std::function<void()> leave;
    bool ended = false;
    bool left = false;

  private:
    void act() {
        if (left) return;
        if (m_moves++ == m_leaveAfter) {
            left = true;
            return leave();
        }
        if (m_rack.size() == 14) {
            const bool take = m_offered && bot::shouldTake(m_rack, *m_offered, m_okey);
            m_taken.reset();
            return say(take ? R"({"tile":-1})" : R"({"tile":-2})");
        }
        if (auto finish = findFinish(m_rack, m_okey)) {
            json::array groups;
            for (const auto& g : finish->arrangement.groups) {
                json::array ids;
                for (TileId id : g) ids.emplace_back(id);
                groups.push_back(ids);
            }
            groups.push_back(json::array{finish->finishing});
            return say(R"({"hand":)" + json::serialize(groups) + R"(,"b":)" +
                       std::to_string(finish->finishing) + "}");
        }
        const TileId tile = bot::chooseDiscard(m_rack, m_okey, m_taken);
        say(R"({"tile":)" + std::to_string(tile) + "}");
    }

    int m_leaveAfter;
    int m_moves = 0;
    Face m_okey = 0;
    std::vector<TileId> m_rack;
    std::optional<TileId> m_offered;
    std::optional<TileId> m_taken;
};

// One hand at an indicator table of a person and three bots, dealt from `deck`: what it changed
// in his balance, and whether he left it while it ran.
struct HandResult {
    int64_t change = 0;
    bool left = false;
};

class BotHands {
  public:
    static constexpr int64_t kStake = 100;

    HandResult play(const std::vector<TileId>& deck, int leaveAfter) {
        if (m_db.balance(m_me.id) < 20 * kStake) m_db.grant(m_me.id, 100 * kStake, "bonus");
        const int64_t before = m_db.balance(m_me.id);
        const int64_t leftBefore = m_db.handsLeft(m_me.id);
        TableServices services{m_db, m_options, m_bots, {}, [deck] { return deck; }, {}};
        TableSettings settings{++m_tables, 1, kStake, false, true, false, "test"};
        auto table = std::make_shared<Table>(m_io.get_executor(), settings, services);
        auto me = std::make_shared<BotLikePlayer>(leaveAfter);
        const std::weak_ptr<Peer> peer = me;
        me->say = [&](const std::string& frame) { table->request(m_me.id, parseRequest(frame)); };
        me->leave = [&] { table->leave(m_me.id, peer, false); };
        table->create(Member{m_me.id, m_me.name, m_me.uid(), m_me.chips, false, me});
        run();
        table->request(m_me.id, parseRequest(R"({"start":"-"})"));
        run();
        EXPECT_TRUE(me->ended || me->left);
        EXPECT_EQ(m_db.totals().pots, 0) << "the hand ended";
        if (!me->left) {
            me->left = true;  // stands up from the ended hand; his table closes
            table->leave(m_me.id, peer, false);
            run();
        }
        EXPECT_EQ(table->summary().players, 0) << "closed once played out";
        return {m_db.balance(m_me.id) - before, m_db.handsLeft(m_me.id) > leftBefore};
    }

    void run() {
        for (int round = 0; round < 3; ++round) {
            m_io.restart();
            m_io.poll();
            m_db.flush();
        }
    }

    bool balanced() {
        const auto t = m_db.totals();
        return t.balances + t.pots == t.granted;
    }
    int64_t handsLeft() { return m_db.handsLeft(m_me.id); }

  private:
    Options m_options = [] {
        Options o;
        o.botDelaySeconds = 0;
        o.botPaceSeconds = 0;
        o.turnSeconds = 600;
        return o;
    }();
    Database m_db{":memory:"};
    boost::asio::io_context m_io;
    BotRoster m_bots{m_db, 3};
    Account m_me = m_db.deviceLogin("leaver", [](int) { return std::string("Kaçak"); });
    int64_t m_tables = 0;
};

// A thousand deals, each played twice: once to the end, once left at a random moment of his.
// Leaving never brings more than his stake back (an indicator bonus paid before he left), and on
// average it costs more than staying.
TEST(Leaving, ABotHandLeftAtAnyMomentNeverPaysMoreThanStaying) {
    constexpr int kHands = 1000;
    BotHands hands;
    std::mt19937 random(2027);
    int64_t stayed = 0;
    int64_t left = 0;
    int leaves = 0;
    for (int i = 0; i < kHands; ++i) {
        SCOPED_TRACE(i);
        const auto deck = TileShuffler(static_cast<uint64_t>(i) + 1).shuffled();
        const HandResult stay = hands.play(deck, -1);
        ASSERT_FALSE(stay.left);
        const HandResult leave = hands.play(deck, static_cast<int>(random() % 24));
        if (leave.left) {
            EXPECT_LE(leave.change, 0) << "leaving never pays";
            EXPECT_GE(leave.change, -BotHands::kStake) << "he forfeits his stake, no more";
            ++leaves;
        }
        stayed += stay.change;
        left += leave.change;
    }
    ::testing::Test::RecordProperty("chips_left", std::to_string(left));
    ::testing::Test::RecordProperty("chips_stayed", std::to_string(stayed));
    EXPECT_GT(leaves, kHands / 2);
    EXPECT_EQ(hands.handsLeft(), leaves);
    EXPECT_LE(left, stayed) << "left " << left << " over the hands, stayed " << stayed;
    EXPECT_TRUE(hands.balanced());
}

class LeavingAtTheServer : public ::testing::Test, public TableFixture {
  protected:
    LeavingAtTheServer() {
        options.botPaceSeconds = 0.02;  // the hand runs on a while after he left
        options.turnSeconds = 600;
        options.seatHoldSeconds = 600;
    }

    int64_t idOf(Client& c) { return c.session->account()->id; }

    // A table of `me` and three bots in its first hand.
    void dealtTable(Client& me) {
        me.send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
        ASSERT_TRUE(runUntil([&] { return seatedCount(me) == 4; }));
        me.send(R"({"start": "-" })");
        ASSERT_TRUE(runUntil([&] { return find(me, "hand") != std::string::npos; }));
    }
};

// Through the sessions: he leaves his first hand against bots, the bots play it out at once, the
// table closes, and his balance is lower by his stake whoever won.
TEST_F(LeavingAtTheServer, AWholeHandAgainstBotsCostsTheLeaverHisStake) {
    auto me = login("device-leaver");
    const int64_t account = idOf(*me);
    dealtTable(*me);
    me->send(R"(["lg"])");
    ASSERT_TRUE(runUntil([&] { return hub.tableCount() == 0; })) << "played out, then closed";
    settle();
    EXPECT_NE(findCom(*me, "lg"), std::string::npos);
    EXPECT_EQ(db.balance(account), kNewAccountChips - 100);
    EXPECT_EQ(db.handsLeft(account), 1);
    EXPECT_EQ(db.totals().pots, 0);
    EXPECT_TRUE(balanced());
}

// A player whose seat is kept for him (his link dropped mid-hand) logs in again and, before the
// lobby seats him back, opens or joins another table: he leaves the kept seat first, as a leave,
// so he never sits at two tables, and that hand costs him his stake.
TEST_F(LeavingAtTheServer, AHeldPlayerWhoOpensOrJoinsAnotherTableLeavesTheKeptSeat) {
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opens a table" : "joins a table");
        TableFixture fixture;
        fixture.options = options;
        auto host = fixture.login("device-host");
        auto me = fixture.login("device-held");
        const int64_t account = me->session->account()->id;
        host->send(R"({"cr":[{ "ucret":50, "gostergeli":0, "seri":0, "dual":0 }]})");
        ASSERT_TRUE(fixture.runUntil([&] { return seatedCount(*host) == 4; }));
        me->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
        ASSERT_TRUE(fixture.runUntil([&] { return seatedCount(*me) == 4; }));
        me->send(R"({"start": "-" })");
        ASSERT_TRUE(fixture.runUntil([&] { return find(*me, "hand") != std::string::npos; }));
        const auto held = fixture.hub.seatedTable(account);
        ASSERT_NE(held, nullptr);
        me->session->closed();
        fixture.settle();
        ASSERT_EQ(fixture.hub.seatedTable(account), held) << "his seat is kept";

        auto back = fixture.login("device-held");
        back->send(opens ? R"({"cr":[{ "ucret":10, "gostergeli":0, "seri":0, "dual":0 }]})"
                         : R"({"jg":1})");
        // The kept seat is a bot's now and the hand he left is played out without him.
        ASSERT_TRUE(fixture.runUntil([&] {
            fixture.db.flush();
            return fixture.db.balance(account) == kNewAccountChips - 100 &&
                   fixture.hub.tableCount() == (opens ? 2u : 1u);
        }));
        EXPECT_EQ(fixture.db.handsLeft(account), 1);
        back->send(R"({"l":1})");
        fixture.settle();
        EXPECT_NE(fixture.hub.seatedTable(account), held) << "not seated back where he left";
        EXPECT_TRUE(fixture.balanced());
    }
}

// Fifty may watch a table; the next one is told there is no room, and nothing changes for the
// table. One who watches already comes back in all the same.
TEST_F(LeavingAtTheServer, FiftyWatchATableAndTheNextIsToldThereIsNoRoom) {
    auto host = login("device-owner");
    host->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
    ASSERT_TRUE(runUntil([&] { return seatedCount(*host) == 4; }));
    std::vector<std::unique_ptr<Client>> watchers;
    for (int i = 0; i < 51; ++i) {
        watchers.push_back(
            login("device-watcher-" + std::to_string(i), "198.51.100." + std::to_string(i + 1)));
        watchers.back()->send(R"({"jg":1})");
    }
    settle();
    for (int i = 0; i < 50; ++i) {
        EXPECT_NE(findCom(*watchers[static_cast<size_t>(i)], "jg"), std::string::npos) << i;
    }
    auto& last = *watchers.back();
    EXPECT_EQ(findCom(last, "jg"), std::string::npos);
    const size_t toast = find(last, "toast");
    ASSERT_NE(toast, std::string::npos);
    EXPECT_EQ(last.frame(toast).at("toast"), "Bu masada izleyici yeri kalmadı.");
    size_t newest = std::string::npos;
    for (size_t at = find(*host, "izleyici"); at != std::string::npos;
         at = find(*host, "izleyici", at + 1)) {
        newest = at;
    }
    ASSERT_NE(newest, std::string::npos);
    EXPECT_EQ(host->frame(newest).at("izleyici").as_array().size(), 50u);

    // A watcher asking again and again hears the table again; nobody else hears anything.
    const size_t hostHeard = host->transport->frames.size();
    for (int i = 0; i < 1000; ++i) watchers[1]->send(R"({"jg":1})");
    settle();
    EXPECT_EQ(host->transport->frames.size(), hostHeard);

    watchers.front()->send(R"(["lg"])");
    last.send(R"({"jg":1})");
    settle();
    EXPECT_NE(findCom(last, "jg"), std::string::npos) << "asked again once a place came free";
}

}  // namespace
}  // namespace okey::server
