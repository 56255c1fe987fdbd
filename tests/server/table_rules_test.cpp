#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <functional>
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

// People at one table, dealt exactly the racks a case needs: two at a two-player table (seats 1
// and 3), or one at a four-seat table whose other seats bots take.
struct RulesTable {
    RulesTable() : bots(db, 1) {
        options.botDelaySeconds = 3600;  // no bots unless a case asks for them
        options.botPaceSeconds = 0;
        options.turnSeconds = 600;
        a = db.deviceLogin("a", [](int) { return std::string("Ayşe"); });
        b = db.deviceLogin("b", [](int) { return std::string("Burak"); });
    }
    ~RulesTable() { db.flush(); }

    // Seat 1 plays first and gets `rack`; the indicator is turned up from the very top. The
    // other seats get the highest of the remaining ids, fourteen each.
    void open(bool indicatorTable, std::vector<TileId> rack, TileId indicator, bool alone = false) {
        std::vector<TileId> rest;
        for (TileId id = 1; id <= 106; ++id) {
            if (id != indicator && std::find(rack.begin(), rack.end(), id) == rack.end()) {
                rest.push_back(id);
            }
        }
        std::vector<TileId> tiles = rest;
        tiles.insert(tiles.end(), rack.begin(), rack.end());
        tiles.push_back(indicator);
        TableServices services{db, options, bots, {}, [tiles] { return tiles; }, {}};
        TableSettings settings{1, 1, kStake, false, indicatorTable, !alone, "test"};
        if (alone) options.botDelaySeconds = 0;
        table = std::make_shared<Table>(io.get_executor(), settings, services);
        table->create(Member{a.id, a.name, a.uid(), a.chips, false, peerA});
        if (!alone) {
            table->join(Member{b.id, b.name, b.uid(), b.chips, false, peerB});
            table->request(b.id, parseRequest(R"({"player":3})"));
        }
        run();
        table->request(a.id, parseRequest(R"({"start": "-" })"));
        run();
    }

    void send(int64_t account, const std::string& frame) {
        table->request(account, parseRequest(frame));
        run();
    }

    void leave(const Account& who, const std::shared_ptr<RecordingPeer>& peer) {
        table->leave(who.id, peer, false);
        run();
    }

    // Turns the loop until it is idle, the store's commits and what they bring back included.
    void run() {
        io.restart();
        io.poll();
        db.flush();
        io.restart();
        io.poll();
    }

    // Turns the loop, timers included, until `done` holds.
    bool runUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            io.restart();
            io.run_for(std::chrono::milliseconds(1));
        }
        return true;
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

class TableRules : public ::testing::Test, public RulesTable {};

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
    bool declaredPairs;  // said ["cg"] before finishing
    int64_t loserPays;   // stakes the loser loses in all
    bool okeyDown;
    bool pairs;
};

TEST_F(TableRules, FinishedHandsPayThePotAndDoubleForDeclaredPairsAndTheOkey) {
    const std::vector<std::vector<TileId>> sevenPairs = {
        {K(1), K(1) + 52, B(9), B(9) + 52},
        {Y(3), Y(3) + 52, R(2), R(2) + 52},
        {Y(13), Y(13) + 52, K(7), K(7) + 52, B(11), B(11) + 52}};
    const std::vector<FinishCase> cases = {
        {"runs and sets", kMelds, R(11), false, 1, false, false},
        {"putting down the okey", kMelds, R(5), false, 2, true, false},
        {"seven pairs, not declared", sevenPairs, R(11), false, 1, false, true},
        {"seven pairs, declared", sevenPairs, R(11), true, 2, false, true},
        {"declared pairs, finished in runs and sets", kMelds, R(11), true, 1, false, false},
        {"declared pairs, the okey put down", sevenPairs, R(5), true, 4, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RulesTable fixture;
        fixture.open(false, flat(c.groups, c.finishing), kIndicator);
        if (c.declaredPairs) fixture.send(fixture.a.id, R"(["cg"])");
        fixture.send(fixture.a.id, declaration(c.groups, c.finishing));
        EXPECT_NE(fixture.peerA->first("com", "w"), nullptr);
        EXPECT_EQ(fixture.peerB->first("com", "w"), nullptr);
        EXPECT_EQ(fixture.peerA->first("mini"), nullptr);
        EXPECT_EQ(fixture.peerB->first("com", "wb") != nullptr, c.okeyDown);
        const auto* pairsWin = fixture.peerB->first("ciftw");
        EXPECT_EQ(pairsWin != nullptr, c.pairs);
        if (pairsWin) {
            // His own stake back and all the loser lost.
            EXPECT_EQ(pairsWin->at("ciftw").as_array().at(0),
                      json::value(std::to_string((c.loserPays + 1) * kStake)));
        }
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

TileId lastDraw(const RecordingPeer& peer) {
    for (auto f = peer.frames.rbegin(); f != peer.frames.rend(); ++f) {
        if (f->contains("pull") && f->at("pull").is_int64()) {
            return static_cast<TileId>(f->at("pull").as_int64());
        }
    }
    return 0;
}

// Seat 1 holds the indicator's twin, so one stake of the pot is his before anything else.
std::vector<TileId> rackWithTheTwin() {
    auto rack = flat(kMelds, R(11));
    rack[0] = kIndicator + 52;
    return rack;
}

// The bonus stays paid and the rest of the pot is shared by those seated at the end: the one
// who stayed and the bot that took the leaver's seat. The leaver's stake stays in the pot.
TEST_F(TableRules, WhenThePileRunsOutThePotGoesBackToThoseSeatedAtItsEnd) {
    open(true, rackWithTheTwin(), kIndicator);
    send(a.id, R"({"tile":)" + std::to_string(K(1)) + "}");
    // Both draw and put the drawn tile down; the last tile is seat 1's, so the bot that takes
    // the leaver's seat just before never moves.
    constexpr int kPile = 106 - 1 - 15 - 14;
    const auto drawAndPutDown = [&](const Account& who, RecordingPeer& peer) {
        peer.frames.clear();
        send(who.id, R"({"tile":-2})");
        const TileId drawn = lastDraw(peer);
        ASSERT_NE(drawn, 0);
        send(who.id, R"({"tile":)" + std::to_string(drawn) + "}");
    };
    for (int draw = 1; draw < kPile; ++draw) {
        SCOPED_TRACE(draw);
        drawAndPutDown(draw % 2 == 1 ? b : a, draw % 2 == 1 ? *peerB : *peerA);
    }
    ASSERT_EQ(peerA->first("score"), nullptr);
    leave(b, peerB);
    drawAndPutDown(a, *peerA);
    const auto* mini = peerA->first("mini");
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->at("mini").as_array().empty()) << "nobody won";
    const int64_t share = kStake / 2;  // two stakes less the bonus, in two
    EXPECT_EQ(db.balance(a.id), kNewAccountChips - kStake + kStake + share);
    EXPECT_EQ(db.balance(b.id), kNewAccountChips - kStake) << "the leaver's stake stays";
    EXPECT_EQ(db.handsLeft(b.id), 1);
    EXPECT_EQ(db.handsLeft(a.id), 0);
    EXPECT_TRUE(balanced());
    EXPECT_EQ(db.totals().pots, 0);
}

// A lone player who leaves at once, with the bonus already paid to him, forfeits his stake all
// the same: the bots play the hand to its end (nobody watches, so at once), then the table
// closes.
TEST_F(TableRules, WhenEveryPersonLeftTheBotsPlayTheHandOut) {
    open(true, rackWithTheTwin(), kIndicator, true);
    ASSERT_NE(peerA->first("doGosterge"), nullptr);
    EXPECT_EQ(db.balance(a.id), kNewAccountChips) << "the bonus paid his stake back";
    leave(a, peerA);
    EXPECT_EQ(db.balance(a.id), kNewAccountChips - kStake + kStake);
    EXPECT_EQ(table->summary().players, 0) << "closed at the hand's end";
    EXPECT_EQ(db.handsLeft(a.id), 1);
    EXPECT_TRUE(balanced());
    EXPECT_EQ(db.totals().pots, 0);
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
    const json::object* line = peerA->first("chat");
    ASSERT_NE(line, nullptr);
    const auto& entry = line->at("chat").as_array().at(0).as_object();
    EXPECT_EQ(entry.at("p"), 3);
    EXPECT_EQ(entry.at("name"), "Burak");
    EXPECT_EQ(entry.at("msg"), "Merhaba <b>kalın</b> \"dostlar\"") << "relayed as the text it was";
    peerA->frames.clear();
    send(b.id, R"({"chat":"kötü\u0007satır"})");
    line = peerA->first("chat");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->at("chat").as_array().at(0).at("msg"), "kötüsatır")
        << "the control is taken out";
}

TEST_F(TableRules, TheDiscardJustTakenCannotGoStraightBack) {
    open(false, flat(kMelds, R(11)), kIndicator);
    send(a.id, R"({"tile":)" + std::to_string(K(1)) + "}");
    send(b.id, R"({"tile":-1})");
    ASSERT_NE(peerB->first("nget"), nullptr);
    peerA->frames.clear();
    send(b.id, R"({"tile":)" + std::to_string(K(1)) + "}");
    const auto* toast = peerB->first("toast");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->at("toast"), "Gelen taşı bu şekilde atamazsınız.") << "as his client says";
    EXPECT_EQ(peerA->first("tile"), nullptr);
    const auto own = peerB->first("hand")->at("hand").as_array();
    send(b.id, R"({"tile":)" + json::serialize(own.back()) + "}");
    const auto* discard = peerA->first("tile");
    ASSERT_NE(discard, nullptr) << "any other tile goes down";
    EXPECT_EQ(discard->at("f"), 3);
}

// A second draw or take is a press repeated on a slow link: it changes nothing and is not
// answered. A discard before drawing is told.
TEST_F(TableRules, ARepeatedDrawOrTakeIsDroppedSilently) {
    struct Case {
        const char* first;
        const char* second;
    };
    const char* draw = R"({"tile":-2})";
    const char* take = R"({"tile":-1})";
    for (const auto& c : {Case{draw, draw}, Case{draw, take}, Case{take, draw}, Case{take, take}}) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        RulesTable fixture;
        fixture.open(false, flat(kMelds, R(11)), kIndicator);
        fixture.send(fixture.a.id, R"({"tile":)" + std::to_string(R(11)) + "}");
        auto& peer = *fixture.peerB;
        const auto own = peer.first("hand")->at("hand").as_array();
        fixture.send(fixture.b.id, R"({"tile":)" + json::serialize(own.back()) + "}");
        ASSERT_NE(peer.first("toast"), nullptr);
        EXPECT_EQ(peer.first("toast")->at("toast"), "Taş almanız gerekiyor.");
        peer.frames.clear();
        fixture.peerA->frames.clear();
        fixture.send(fixture.b.id, c.first);
        fixture.send(fixture.b.id, c.second);
        EXPECT_EQ(peer.frames.size(), 1u) << "the first move's answer only";
        EXPECT_EQ(fixture.peerA->frames.size(), 1u);
        fixture.send(fixture.b.id, R"({"tile":)" + json::serialize(own.back()) + "}");
        const auto* discard = fixture.peerA->first("tile");
        ASSERT_NE(discard, nullptr) << "fifteen tiles, his turn still";
        EXPECT_EQ(discard->at("f"), 3);
    }
}

// Turns below run out on the server's clock; each is long enough for the other player's moves,
// which the test sends at once.
constexpr double kShortTurn = 0.25;

// Any seated player may say the mover's countdown ran out; the mover keeps his grace all the
// same, however long his plain turn is over.
TEST_F(TableRules, OnlyTheServersClockEndsATurn) {
    options.turnSeconds = 0.001;
    options.turnGraceSeconds = 600;
    open(false, flat(kMelds, R(11)), kIndicator);
    send(a.id, R"({"tile":)" + std::to_string(R(11)) + "}");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    send(a.id, R"({"t":3})");
    send(b.id, R"({"t":3})");
    EXPECT_EQ(peerB->first("com", "-1"), nullptr);
    EXPECT_EQ(peerB->first("toast"), nullptr) << "the hint is taken without a word";
    send(b.id, R"({"tile":-2})");
    EXPECT_NE(lastDraw(*peerB), 0) << "still his move";
}

// A player who took the neighbour's discard and then ran out of time has another tile put down
// for him; the one he took stays.
TEST_F(TableRules, AnAutomaticDiscardAfterATakeKeepsTheTakenTile) {
    options.turnSeconds = kShortTurn;
    options.turnGraceSeconds = 0;
    open(false, flat(kMelds, R(11)), kIndicator);
    // Black 1 does nothing for his yellows, so it is the tile he would otherwise lose first.
    send(a.id, R"({"tile":)" + std::to_string(K(1)) + "}");
    send(b.id, R"({"tile":-1})");
    ASSERT_NE(peerB->first("nget"), nullptr);
    peerA->frames.clear();
    ASSERT_TRUE(runUntil([&] { return peerA->first("tile") != nullptr; }));
    const auto* discard = peerA->first("tile");
    EXPECT_EQ(discard->at("f"), 3);
    EXPECT_NE(discard->at("tile"), K(1));
    EXPECT_EQ(discard->at("t"), 1);
}

// A player who keeps missing his turns is played for, but only from the pile: his client adds a
// drawn tile to the rack and would never learn of a take it did not make.
TEST_F(TableRules, APlayerPlayedForDrawsAndNeverTakesTheDiscard) {
    options.turnSeconds = kShortTurn;
    options.turnGraceSeconds = 0;
    const TileId okeyTile = R(5);
    open(false, flat(kMelds, okeyTile), kIndicator);
    const auto missTurn = [&] {
        peerA->frames.clear();
        ASSERT_TRUE(runUntil([&] { return peerA->first("tile") != nullptr; }));
    };
    send(a.id, R"({"tile":)" + std::to_string(K(1)) + "}");
    for (int missed = 0; missed < 3; ++missed) {
        peerB->frames.clear();
        missTurn();
        // His own client counts the pile down on the face-down draw, like everyone else's.
        const auto& own = peerB->frames;
        ASSERT_GE(own.size(), 2u);
        EXPECT_EQ(own[0].at("pull"), "-1");
        EXPECT_EQ(own[0].at("f"), 3);
        EXPECT_EQ(own[1].at("com"), "-1");
        send(a.id, R"({"tile":-2})");
        const TileId drawn = lastDraw(*peerA);
        ASSERT_NE(drawn, 0);
        // The okey goes down last, when the seat is played for.
        const TileId discard = missed < 2 ? drawn : okeyTile;
        peerB->frames.clear();
        send(a.id, R"({"tile":)" + std::to_string(discard) + "}");
    }
    EXPECT_EQ(peerB->first("nget"), nullptr);
    const auto* draw = peerB->first("pull");
    ASSERT_NE(draw, nullptr);
    EXPECT_TRUE(draw->at("pull").is_int64());
}

// Three turns in a row that he does not end himself put his seat on autoplay, whatever he sent
// meanwhile: frames that were refused, or a draw left to the clock.
TEST_F(TableRules, OnlyATurnHeEndsHimselfResetsTheMissedTurns) {
    struct Case {
        const char* what;
        bool draws;
    };
    for (const Case& c : {Case{"a discard before drawing", false}, Case{"a draw only", true}}) {
        SCOPED_TRACE(c.what);
        RulesTable fixture;
        fixture.options.turnSeconds = kShortTurn;
        fixture.options.turnGraceSeconds = 0;
        fixture.open(false, flat(kMelds, R(11)), kIndicator);
        fixture.send(fixture.a.id, R"({"tile":)" + std::to_string(K(1)) + "}");
        const auto own = fixture.peerB->first("hand")->at("hand").as_array();
        for (int missed = 0; missed < 3; ++missed) {
            SCOPED_TRACE(missed);
            fixture.peerA->frames.clear();
            for (int frame = 0; frame < 5; ++frame) {
                fixture.send(fixture.b.id, c.draws ? R"({"tile":-2})"
                                                   : R"({"tile":)" + json::serialize(own[0]) + "}");
            }
            EXPECT_EQ(fixture.peerB->first("toast") != nullptr, !c.draws);
            ASSERT_TRUE(fixture.runUntil([&] { return fixture.peerA->first("tile") != nullptr; }));
            fixture.peerA->frames.clear();
            fixture.send(fixture.a.id, R"({"tile":-2})");
            fixture.send(fixture.a.id,
                         R"({"tile":)" + std::to_string(lastDraw(*fixture.peerA)) + "}");
        }
        // His fourth turn is played for him at once, not at the end of his clock.
        const auto* played = fixture.peerA->first("pull");
        ASSERT_NE(played, nullptr);
        bool seat3Moved = false;
        for (const auto& f : fixture.peerA->frames) {
            seat3Moved |= f.contains("tile") && f.at("f") == 3;
        }
        EXPECT_TRUE(seat3Moved);
    }
}

}  // namespace
}  // namespace okey::server
