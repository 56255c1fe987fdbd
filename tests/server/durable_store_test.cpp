#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json.hpp>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/lobby/bot_roster.h"
#include "server/store/database.h"
#include "server/table/table.h"
#include "tests/server/disk_faults.h"

// What the store promises about the disk: a write counts once it is there, a failed one leaves
// memory as the file is, and a table never waits for either.
namespace okey::server {
namespace {

using namespace testing_support;
namespace json = boost::json;
using namespace std::chrono_literals;

void expectBalanced(Database& db) {
    const auto t = db.totals();
    EXPECT_EQ(t.balances + t.pots, t.granted);
}

std::string name(int attempt) {
    return "Oyuncu" + std::to_string(attempt);
}

// The disk fills up just as a hand is settled. Its write fails and is told as failed, the
// balances in memory are the file's again, a write of the house's meanwhile is refused, and once
// the disk takes writes again the hand is refunded as after a crash.
TEST(DurableStore, ASettlementThatFailsToReachTheDiskIsRefunded) {
    FullDisk disk;
    const TempFile temp("full-disk");
    {
        Database db(temp.path);
        const int64_t a = db.createDeviceAccount("a", [](int n) { return name(n); }).id;
        const int64_t b = db.createDeviceAccount("b", [](int n) { return name(n + 10); }).id;
        const int64_t hand = db.openHand(1, {{a, 100}, {b, 100}});
        db.payFromPot(hand, {a, 50, "indicator_bonus"});
        db.flush();
        EXPECT_EQ(fileFigure(temp.path, "SELECT pot FROM hands WHERE open = 1"), 150);

        FullDisk::full = true;
        std::promise<bool> told;
        auto outcome = told.get_future();
        db.settleHand(hand, {{b, 150, "win"}}, {{a, b, 100, "double"}}, {a, b}, b,
                      [&told](bool written) { told.set_value(written); });
        // The writer may fail and read the file back at any moment; it does so before it tells,
        // so a balance read while nothing was told yet is the moved one.
        const int64_t seen = db.balance(b);
        if (outcome.wait_for(0s) != std::future_status::ready) {
            EXPECT_EQ(seen, kNewAccountChips - 100 + 150 + 100) << "memory moves at once";
        }
        db.flush();
        ASSERT_EQ(outcome.wait_for(0s), std::future_status::ready);
        EXPECT_FALSE(outcome.get()) << "never counted as written";
        EXPECT_EQ(db.balance(a), kNewAccountChips - 100 + 50) << "read back from the file";
        EXPECT_EQ(db.balance(b), kNewAccountChips - 100);
        EXPECT_THROW(db.grant(a, 1000, "bonus"), std::exception);
        EXPECT_EQ(db.balance(a), kNewAccountChips - 50) << "a refused grant moves nothing";

        FullDisk::full = false;
        db.flush();
        EXPECT_EQ(db.balance(a), kNewAccountChips) << "the stake back, the bonus taken back";
        EXPECT_EQ(db.balance(b), kNewAccountChips);
        EXPECT_EQ(db.totals().pots, 0);
        expectBalanced(db);
        EXPECT_EQ(db.grant(a, 1000, "bonus"), kNewAccountChips + 1000);
    }
    EXPECT_EQ(fileFigure(temp.path, "SELECT COUNT(*) FROM hands WHERE open = 1"), 0);
    EXPECT_EQ(fileFigure(temp.path, "SELECT COUNT(*) FROM ledger WHERE reason = 'win'"), 0);
    EXPECT_EQ(fileFigure(temp.path, "SELECT SUM(delta) FROM ledger WHERE reason = 'refund'"), 150);
    Database reopened(temp.path);
    EXPECT_EQ(reopened.recoverOpenHands(), 0);
    expectBalanced(reopened);
}

// Red 1-7 and blue 1-7 for the first player, finished with black 13 (yellow 10 shown).
std::vector<TileId> finishingDeck() {
    const std::vector<TileId> top = {49, 1, 2, 3, 4, 5, 6, 7, 27, 28, 29, 30, 31, 32, 33, 26};
    std::vector<TileId> deck;
    for (TileId id = 1; id <= 106; ++id) {
        if (std::find(top.begin(), top.end(), id) == top.end()) deck.push_back(id);
    }
    deck.insert(deck.end(), top.rbegin(), top.rend());  // dealt from the back
    return deck;
}
const char* const kFinish = R"({"hand":[[1,2,3,4,5,6,7],[27,28,29,30,31,32,33],[26]],"b":26})";

// Two tables on one event loop while the store's disk is slow (its writer held up): a hand ends
// at one, and the other goes on playing meanwhile; the ended hand is announced only once its
// settlement is in the file.
TEST(DurableStore, ATableDoesNotWaitForTheDiskAndAnnouncesAHandOnlyOnceWritten) {
    const TempFile temp("slow-disk");
    Database db(temp.path);
    Options options;
    options.botDelaySeconds = 3600;
    options.turnSeconds = 600;
    BotRoster bots(db, 1);
    boost::asio::io_context loop;
    auto work = boost::asio::make_work_guard(loop);
    std::thread thread([&] { loop.run(); });

    const auto deck = finishingDeck();
    struct Seated {
        Account account;
        std::shared_ptr<LockedPeer> peer = std::make_shared<LockedPeer>();
    };
    std::vector<std::shared_ptr<Table>> tables;
    std::vector<Seated> people;
    for (int t = 0; t < 2; ++t) {
        TableServices services{db, options, bots, {}, [deck] { return deck; }, {}};
        tables.push_back(std::make_shared<Table>(
            loop.get_executor(), TableSettings{t + 1, 1, 100, false, false, true, "t"}, services));
        for (int seat : {1, 3}) {
            const std::string device = "slow-" + std::to_string(t) + "-" + std::to_string(seat);
            Seated s{
                db.deviceLogin(device, [device](int n) { return device + std::to_string(n); })};
            const Member m{s.account.id,    s.account.name, s.account.uid(),
                           s.account.chips, false,          s.peer};
            if (seat == 1) {
                tables[t]->create(m);
            } else {
                tables[t]->join(m);
                tables[t]->request(m.account, parseRequest(R"({"player":3})"));
            }
            people.push_back(s);
        }
        tables[t]->request(people[2 * t].account.id, parseRequest(R"({"start":"-"})"));
    }
    ASSERT_TRUE(waitFor(
        [&] { return people[1].peer->has("gosterge") && people[3].peer->has("gosterge"); }));

    std::promise<void> diskFree;
    db.post([free = diskFree.get_future().share()](SqlConnection*) { free.wait(); });
    std::this_thread::sleep_for(20ms);  // the writer is in it now
    tables[0]->request(people[0].account.id, parseRequest(kFinish));
    tables[1]->request(people[2].account.id, parseRequest(R"({"tile":26})"));
    const bool otherTableMoved = waitFor([&] { return people[3].peer->has("tile"); }, 5s);
    EXPECT_TRUE(otherTableMoved) << "the loop went on while the settlement waited for the disk";
    EXPECT_FALSE(people[0].peer->has("com", "w")) << "not announced before it is written";
    EXPECT_FALSE(people[1].peer->has("mini"));
    diskFree.set_value();
    EXPECT_TRUE(
        waitFor([&] { return people[0].peer->has("com", "w") && people[1].peer->has("mini"); }));
    EXPECT_EQ(fileFigure(temp.path, "SELECT COUNT(*) FROM hands WHERE winner IS NOT NULL"), 1);
    for (auto& t : tables) {
        for (const auto& s : people) t->leave(s.account.id, s.peer, false);
    }
    // The hand left at the second table is played out by bots, then both close.
    EXPECT_TRUE(waitFor([&] {
        db.flush();
        return tables[0]->summary().players == 0 && tables[1]->summary().players == 0;
    }));
    work.reset();
    thread.join();
    expectBalanced(db);
}

// The disk is full when a player finishes: his table tells everyone that the hand could not be
// recorded and nobody of a win, the balances are the file's, and once the disk takes writes
// again the stakes come back and the next hand starts as usual.
TEST(DurableStore, ATableTellsOfAHandItCouldNotWrite) {
    FullDisk disk;
    const TempFile temp("full-disk-table");
    Database db(temp.path);
    Options options;
    options.botDelaySeconds = 3600;
    options.turnSeconds = 600;
    BotRoster bots(db, 1);
    boost::asio::io_context io;
    const auto run = [&] {
        for (int round = 0; round < 3; ++round) {
            io.restart();
            io.poll();
            db.flush();
        }
    };
    const auto deck = finishingDeck();
    TableServices services{db, options, bots, {}, [deck] { return deck; }, {}};
    auto table = std::make_shared<Table>(
        io.get_executor(), TableSettings{1, 1, 100, false, false, true, "t"}, services);
    const Account a = db.deviceLogin("a", [](int n) { return name(n); });
    const Account b = db.deviceLogin("b", [](int n) { return name(n + 10); });
    auto peerA = std::make_shared<LockedPeer>();
    auto peerB = std::make_shared<LockedPeer>();
    table->create(Member{a.id, a.name, a.uid(), a.chips, false, peerA});
    table->join(Member{b.id, b.name, b.uid(), b.chips, false, peerB});
    table->request(b.id, parseRequest(R"({"player":3})"));
    table->request(a.id, parseRequest(R"({"start":"-"})"));
    run();
    ASSERT_TRUE(peerB->has("gosterge"));

    FullDisk::full = true;
    table->request(a.id, parseRequest(kFinish));
    run();
    for (auto* peer : {peerA.get(), peerB.get()}) {
        EXPECT_EQ(peer->text("toast"),
                  "Bu elin sonucu kaydedilemedi; çanaktaki puanlar iade edilecek.");
        EXPECT_FALSE(peer->has("com", "w"));
        EXPECT_TRUE(peer->has("mini")) << "the hand is over, without a winner";
    }
    EXPECT_EQ(db.balance(a.id), kNewAccountChips - 100) << "as the file has it";
    EXPECT_EQ(db.balance(b.id), kNewAccountChips - 100);

    FullDisk::full = false;
    db.flush();
    EXPECT_EQ(db.balance(a.id), kNewAccountChips);
    EXPECT_EQ(db.balance(b.id), kNewAccountChips);
    EXPECT_EQ(db.totals().pots, 0);
    expectBalanced(db);
    table->request(a.id, parseRequest(R"({"start":"-"})"));
    run();
    EXPECT_EQ(db.totals().pots, 200) << "the next hand";
    table->leave(a.id, peerA, false);
    table->leave(b.id, peerB, false);
    run();
}

// The moments the store writes are the server's clock's, the one the tests move.
TEST(DurableStore, TheLedgerIsWrittenOnTheServersClock) {
    const TempFile temp("clock");
    Database db(temp.path);
    db.clock().advance(std::chrono::hours(24 * 400));
    const int64_t expected = db.clock().unixSeconds();
    const int64_t a = db.createDeviceAccount("a", [](int n) { return name(n); }).id;
    const int64_t b = db.createDeviceAccount("b", [](int n) { return name(n + 10); }).id;
    db.grant(a, 10, "bonus");
    db.settleHand(db.openHand(1, {{a, 5}, {b, 5}}), {{a, 10, "win"}}, {}, {a, b}, a);
    for (const char* sql :
         {"SELECT MIN(at) FROM ledger", "SELECT MIN(created_at) FROM accounts",
          "SELECT MIN(started_at) FROM hands", "SELECT MIN(ended_at) FROM hands"}) {
        SCOPED_TRACE(sql);
        EXPECT_GE(fileFigure(temp.path, sql), expected);
        EXPECT_LE(fileFigure(temp.path, sql), db.clock().unixSeconds());
    }
}

}  // namespace
}  // namespace okey::server
