#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <thread>

#include "server/lobby/bot_roster.h"
#include "server/store/database.h"
#include "server/table/table.h"
#include "tests/server/tile_ids.h"

namespace okey::server {
namespace {

namespace json = boost::json;

using namespace test_tiles;

class RecordingPeer : public Peer {
  public:
    void send(std::string frame) override { frames.push_back(json::parse(frame).as_object()); }

    const json::object* first(const char* key, const char* com = nullptr) const {
        for (const auto& f : frames) {
            if (!f.contains(key)) continue;
            if (com && f.at(key) != com) continue;
            return &f;
        }
        return nullptr;
    }
    std::vector<json::object> frames;
};

// Two people at a two-player table, seats 1 and 3, dealt exactly the racks a case needs.
struct TwoSeatTable {
    TwoSeatTable() : bots(db, 1) {
        options.botDelaySeconds = 3600;  // no bots: both seats are people
        options.botPaceSeconds = 0;
        options.turnSeconds = 600;
        a = db.deviceLogin("a", [](int) { return std::string("Ayşe"); });
        b = db.deviceLogin("b", [](int) { return std::string("Burak"); });
    }

    // Seat 1 plays first and gets `rack`; the indicator is turned up from the very top.
    void open(bool indicatorTable, std::vector<TileId> rack, TileId indicator) {
        std::vector<TileId> rest;
        for (TileId id = 1; id <= 106; ++id) {
            if (id != indicator && std::find(rack.begin(), rack.end(), id) == rack.end()) {
                rest.push_back(id);
            }
        }
        std::vector<TileId> tiles = rest;
        tiles.insert(tiles.end(), rack.begin(), rack.end());
        tiles.push_back(indicator);
        TableServices services{db, options, bots, {}, [tiles] { return tiles; }};
        TableSettings settings{1, 1, kStake, false, indicatorTable, true, "test"};
        table = std::make_shared<Table>(io.get_executor(), settings, services);
        table->create(Member{a.id, a.name, a.uid(), a.chips, false, peerA});
        table->join(Member{b.id, b.name, b.uid(), b.chips, false, peerB});
        table->request(b.id, parseRequest(R"({"player":3})"));
        table->request(a.id, parseRequest(R"({"start": "-" })"));
        run();
    }

    void send(int64_t account, const std::string& frame) {
        table->request(account, parseRequest(frame));
        run();
    }

    void run() {
        io.restart();
        io.poll();
    }

    bool balanced() {
        const auto t = db.totals();
        return t.balances + t.pots == t.granted;
    }

    static constexpr int64_t kStake = 50;
    Options options;
    Database db{":memory:"};
    boost::asio::io_context io;
    BotRoster bots;
    Account a;
    Account b;
    std::shared_ptr<RecordingPeer> peerA = std::make_shared<RecordingPeer>();
    std::shared_ptr<RecordingPeer> peerB = std::make_shared<RecordingPeer>();
    std::shared_ptr<Table> table;
};

class TableRules : public ::testing::Test, public TwoSeatTable {};

// The indicator is red 4, so the okey is red 5 (ids 5 and 57).
constexpr TileId kIndicator = R(4);
const std::vector<std::vector<TileId>> kMelds = {
    {K(1), K(2), K(3)}, {B(12), B(13), B(1)}, {R(8), K(8), Y(8), B(8)}, {Y(2), Y(3), Y(4), Y(5)}};

std::string declaration(const std::vector<std::vector<TileId>>& groups, TileId finishing) {
    json::array g;
    for (const auto& group : groups) {
        json::array ids;
        for (TileId id : group) ids.emplace_back(id);
        g.push_back(ids);
    }
    return R"({"hand":)" + json::serialize(g) + R"(,"b":)" + std::to_string(finishing) + "}";
}

std::vector<TileId> flat(const std::vector<std::vector<TileId>>& groups, TileId extra) {
    std::vector<TileId> rack{extra};
    for (const auto& g : groups) rack.insert(rack.end(), g.begin(), g.end());
    return rack;
}

struct FinishCase {
    const char* what;
    std::vector<std::vector<TileId>> groups;
    TileId finishing;
    int64_t loserPays;  // stakes the loser loses in all
    bool okeyDown;
    bool pairs;
};

TEST_F(TableRules, FinishedHandsPayThePotAndDoubleForPairsAndTheOkey) {
    const std::vector<std::vector<TileId>> sevenPairs = {
        {K(1), K(1) + 52, B(9), B(9) + 52},
        {Y(3), Y(3) + 52, R(2), R(2) + 52},
        {Y(13), Y(13) + 52, K(7), K(7) + 52, B(11), B(11) + 52}};
    const std::vector<FinishCase> cases = {
        {"runs and sets", kMelds, R(11), 1, false, false},
        {"putting down the okey", kMelds, R(5), 2, true, false},
        {"seven pairs", sevenPairs, R(11), 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TwoSeatTable fixture;
        fixture.open(false, flat(c.groups, c.finishing), kIndicator);
        fixture.send(fixture.a.id, declaration(c.groups, c.finishing));
        EXPECT_NE(fixture.peerA->first("com", "w"), nullptr);
        EXPECT_EQ(fixture.peerB->first("com", "w"), nullptr);
        EXPECT_EQ(fixture.peerA->first("mini"), nullptr);
        EXPECT_EQ(fixture.peerB->first("com", "wb") != nullptr, c.okeyDown);
        EXPECT_EQ(fixture.peerB->first("ciftw") != nullptr, c.pairs);
        const auto* mini = fixture.peerB->first("mini");
        ASSERT_NE(mini, nullptr);
        EXPECT_EQ(mini->at("p"), 1);
        EXPECT_EQ(mini->at("b").as_array().at(0), c.finishing);
        EXPECT_EQ(mini->at("mini").as_array().size(), c.groups.size());
        const auto* score = fixture.peerB->first("score");
        ASSERT_NE(score, nullptr);
        const auto* rank = fixture.peerA->first("rank");
        ASSERT_NE(rank, nullptr);
        EXPECT_EQ(rank->at("rank"), "1") << "the winner has the most chips of the two";
        // After the balances, the seating once more: the clients then wait before the next hand.
        const auto& last = fixture.peerB->frames.back();
        EXPECT_TRUE(last.contains("oyuncu")) << json::serialize(last);
        EXPECT_EQ(score->at("score").as_array().size(), 2u);
        EXPECT_EQ(fixture.db.balance(fixture.a.id), kNewAccountChips + c.loserPays * kStake);
        EXPECT_EQ(fixture.db.balance(fixture.b.id), kNewAccountChips - c.loserPays * kStake);
        EXPECT_TRUE(fixture.balanced());
    }
}

TEST_F(TableRules, AWrongDeclarationIsToldAndTheTurnGoesOn) {
    open(false, flat(kMelds, R(11)), kIndicator);
    auto unfinished = kMelds;
    unfinished[0] = {K(1), K(2), R(11)};
    send(a.id, declaration(unfinished, K(3)));
    EXPECT_NE(peerA->first("toast"), nullptr);
    EXPECT_EQ(peerA->first("rehand"), nullptr) << "his own tiles: no re-deal";
    send(b.id, R"({"tile":-2})");
    EXPECT_EQ(peerB->first("pull"), nullptr) << "still seat 1's turn";
    send(a.id, R"({"tile":)" + std::to_string(R(11)) + "}");
    const auto* discard = peerB->first("tile");
    ASSERT_NE(discard, nullptr);
    EXPECT_EQ(discard->at("f"), 1);
    EXPECT_EQ(discard->at("t"), 3);
}

TEST_F(TableRules, HoldingTheIndicatorsTwinPaysTheStakeFromThePot) {
    auto rack = flat(kMelds, R(11));
    rack[0] = kIndicator + 52;  // the other red 4
    open(true, rack, kIndicator);
    const auto* bonus = peerB->first("doGosterge");
    ASSERT_NE(bonus, nullptr);
    const auto& e = bonus->at("doGosterge").as_array().at(0).as_object();
    EXPECT_EQ(e.at("s"), 1);
    EXPECT_EQ(e.at("k"), json::value(std::to_string(kStake)));
    EXPECT_EQ(e.at("canak"), json::value(std::to_string(kStake)));
    EXPECT_EQ(db.balance(a.id), kNewAccountChips);  // his stake came back as the bonus
    EXPECT_TRUE(balanced());
}

TEST_F(TableRules, WhenThePileRunsOutThePotGoesBack) {
    open(false, flat(kMelds, R(11)), kIndicator);
    // Both draw and put the drawn tile down until nothing is left to draw.
    send(a.id, R"({"tile":)" + std::to_string(R(11)) + "}");
    for (int turn = 0; turn < 200 && !peerA->first("score"); ++turn) {
        const int64_t who = turn % 2 == 0 ? b.id : a.id;
        auto& peer = turn % 2 == 0 ? *peerB : *peerA;
        peer.frames.clear();
        send(who, R"({"tile":-2})");
        const auto* pulled = peer.first("pull");
        ASSERT_NE(pulled, nullptr) << "turn " << turn;
        send(who, R"({"tile":)" + json::serialize(pulled->at("pull")) + "}");
    }
    const auto* mini = peerA->first("mini");
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->at("mini").as_array().empty());
    EXPECT_EQ(db.balance(a.id), kNewAccountChips);
    EXPECT_EQ(db.balance(b.id), kNewAccountChips);
    EXPECT_TRUE(balanced());
}

TEST_F(TableRules, GoingPairsAndChatReachTheTable) {
    open(false, flat(kMelds, R(11)), kIndicator);
    send(a.id, R"(["cg"])");
    send(a.id, R"(["cg"])");
    const auto* going = peerB->first("cg");
    ASSERT_NE(going, nullptr);
    EXPECT_EQ(going->at("cg").as_array().at(0), "Ayşe");
    EXPECT_EQ(going->at("cg").as_array().at(1), 1);
    EXPECT_NE(peerA->first("com", "cgx"), nullptr) << "asked twice";
    EXPECT_EQ(peerB->first("com", "cgx"), nullptr);

    send(b.id, R"({"chat":"Merhaba <b>kalın</b> \"dostlar\""})");
    const auto* line = peerA->first("chat");
    ASSERT_NE(line, nullptr);
    const auto& entry = line->at("chat").as_array().at(0).as_object();
    EXPECT_EQ(entry.at("p"), 3);
    EXPECT_EQ(entry.at("name"), "Burak");
    EXPECT_EQ(entry.at("msg"), "Merhaba <b>kalın</b> \"dostlar\"") << "relayed as the text it was";
    peerA->frames.clear();
    send(b.id, R"({"chat":"kötü\u0007satır"})");
    EXPECT_EQ(peerA->first("chat"), nullptr);
    EXPECT_NE(peerB->first("toast"), nullptr);
}

// A player who keeps missing his turns is played for, but only from the pile: his client adds a
// drawn tile to the rack and would never learn of a take it did not make.
TEST_F(TableRules, APlayerPlayedForDrawsAndNeverTakesTheDiscard) {
    options.turnSeconds = 0.001;
    const TileId okeyTile = R(5);
    open(false, flat(kMelds, okeyTile), kIndicator);
    const auto lastDraw = [](const RecordingPeer& peer) {
        for (auto f = peer.frames.rbegin(); f != peer.frames.rend(); ++f) {
            if (f->contains("pull") && f->at("pull").is_int64()) return f->at("pull").as_int64();
        }
        return int64_t{0};
    };
    const auto missTurn = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        send(b.id, R"({"t":3})");
    };
    send(a.id, R"({"tile":)" + std::to_string(K(1)) + "}");
    for (int missed = 0; missed < 3; ++missed) {
        missTurn();
        send(a.id, R"({"tile":-2})");
        const int64_t drawn = lastDraw(*peerA);
        ASSERT_NE(drawn, 0);
        // The okey goes down last, when the seat is played for.
        const TileId discard = missed < 2 ? static_cast<TileId>(drawn) : okeyTile;
        peerB->frames.clear();
        send(a.id, R"({"tile":)" + std::to_string(discard) + "}");
    }
    EXPECT_EQ(peerB->first("nget"), nullptr);
    const auto* draw = peerB->first("pull");
    ASSERT_NE(draw, nullptr);
    EXPECT_TRUE(draw->at("pull").is_int64());
}

}  // namespace
}  // namespace okey::server
