#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "server/lobby/names.h"
#include "server/store/database.h"
#include "tests/server/store_image.h"

namespace okey::server {
namespace {

std::string fixedName(int attempt) {
    return "Misafir" + std::to_string(100 + attempt);
}

// A database file of this test process alone (builds of other checkouts run these tests too),
// gone with its log once the test ends. Declared before the Database that uses it.
struct TempFile {
    explicit TempFile(const std::string& name)
        : path(std::filesystem::path(testing::TempDir()) /
               ("okey-" + name + "-" + std::to_string(::getpid()) + ".sqlite")) {
        remove();
    }
    ~TempFile() { remove(); }
    void remove() const {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(path.string() + suffix);
        }
    }
    const std::filesystem::path path;
};

// What the house gave out equals what lies in balances and pots, whatever happened between.
void expectBalanced(Database& db) {
    const auto t = db.totals();
    EXPECT_EQ(t.balances + t.pots, t.granted);
}

TEST(Storage, DeviceAccountsAreFoundAgainAndNamesStayUnique) {
    Database db(":memory:");
    EXPECT_FALSE(db.findDeviceAccount("device-a").has_value());
    const Account first = db.createDeviceAccount("device-a", fixedName);
    EXPECT_EQ(first.chips, kNewAccountChips);
    EXPECT_LT(first.uid(), 3000000u);
    EXPECT_EQ(db.findDeviceAccount("device-a")->id, first.id);
    EXPECT_EQ(db.createDeviceAccount("device-a", fixedName).id, first.id)
        << "a second connection of the device that lost the race gets the same account";
    const Account second = db.createDeviceAccount("device-b", fixedName);
    EXPECT_NE(second.name, first.name) << "a taken generated name is not given twice";
    EXPECT_FALSE(db.rename(second.id, first.name));
    EXPECT_TRUE(db.rename(second.id, "Yeni İsim"));
    EXPECT_EQ(db.account(second.id)->name, "Yeni İsim");
    EXPECT_FALSE(db.findSocialAccount(3000123).has_value());
    const Account social = db.createSocialAccount(3000123, "Sosyal");
    EXPECT_EQ(social.uid(), 3000123u);
    EXPECT_EQ(db.findSocialAccount(3000123)->id, social.id);
    EXPECT_EQ(db.createSocialAccount(3000123, "Sosyal").id, social.id);
    EXPECT_EQ(db.createSocialAccount(3000124, "Sosyal").name, "Sosyal2");
    EXPECT_FALSE(db.findDeviceAccount("device-c").has_value()) << "finding makes nothing";
    expectBalanced(db);
}

// A store prepared once and copied for each case, as the fuzzer starts every input: a named
// in-memory database is no file, and a store opened on a copy finds what the first one wrote.
TEST(Storage, ACopyOfANamedMemoryDatabaseHoldsWhatWasWritten) {
    testing_support::MemoryDatabase prepared("storage-prepared-" + std::to_string(::getpid()));
    int64_t made = 0;
    {
        Database db(prepared.uri());
        made = db.createDeviceAccount("device-a", fixedName).id;
    }
    testing_support::MemoryDatabase copy("storage-copy-" + std::to_string(::getpid()));
    copy.copyFrom(prepared);
    {
        Database db(copy.uri());
        ASSERT_TRUE(db.findDeviceAccount("device-a").has_value());
        EXPECT_EQ(db.findDeviceAccount("device-a")->id, made);
        db.createDeviceAccount("device-b", fixedName);
        expectBalanced(db);
    }
    EXPECT_FALSE(Database(prepared.uri()).findDeviceAccount("device-b").has_value())
        << "the copy is a database of its own";
    EXPECT_FALSE(std::filesystem::exists("file:")) << "no file under the name";
}

// The device id is a guest account's only secret: the file keeps its hash, and a database of an
// earlier version that kept ids as they came is hashed when it opens.
TEST(Storage, DeviceIdsAreKeptOnlyAsTheirHashes) {
    const TempFile temp("device-hash");
    auto storedIds = [&] {
        sqlite3* raw = nullptr;
        std::vector<std::string> ids;
        EXPECT_EQ(sqlite3_open(temp.path.c_str(), &raw), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(raw, "SELECT device_id FROM accounts ORDER BY id", -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW) {
            ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        }
        sqlite3_finalize(q);
        sqlite3_close(raw);
        return ids;
    };
    int64_t oldAccount = 0;
    {
        Database db(temp.path);
        db.createDeviceAccount("new-device", fixedName);
        oldAccount = db.createDeviceAccount("old-device", fixedName).id;
    }
    auto ids = storedIds();
    ASSERT_EQ(ids.size(), 2u);
    for (const auto& id : ids) {
        EXPECT_TRUE(id.starts_with("sha256:")) << id;
        EXPECT_EQ(id.find("device"), std::string::npos) << id;
    }
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(temp.path.c_str(), &raw), SQLITE_OK);
        const std::string asBefore =
            "UPDATE accounts SET device_id = 'old-device' WHERE id = " + std::to_string(oldAccount);
        EXPECT_EQ(sqlite3_exec(raw, asBefore.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    {
        Database db(temp.path);
        ASSERT_TRUE(db.findDeviceAccount("old-device").has_value());
        EXPECT_EQ(db.findDeviceAccount("old-device")->id, oldAccount);
        EXPECT_TRUE(db.findDeviceAccount("new-device").has_value());
    }
    ids = storedIds();
    EXPECT_TRUE(ids.at(1).starts_with("sha256:")) << ids.at(1);
}

// Every name guestName can make: it depends on its number modulo 3, 32, 32 * 990 and 3 * 9000,
// so one period of 2,376,000 numbers makes them all.
std::unordered_set<std::string> everyPlainGuestName() {
    std::unordered_set<std::string> names;
    for (uint64_t r = 0; r < 2376000; ++r) names.insert(guestName(r));
    return names;
}

TEST(Storage, GuestNamesNeverRunOut) {
    const TempFile temp("names");
    const auto& file = temp.path;
    Database(file).createBot("Bot", 0);  // the schema
    {
        // Every plain name taken, straight into the table in one transaction.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO accounts (device_id, name, chips, created_at) "
                           "VALUES (?, ?, 0, 0)",
                           -1, &insert, nullptr);
        int n = 0;
        for (const auto& name : everyPlainGuestName()) {
            const auto device = "old-" + std::to_string(n++);
            sqlite3_bind_text(insert, 1, device.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        ASSERT_EQ(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    Database db(file);
    // Someone took the first numbered name by hand: it is skipped, not given twice.
    const auto squatter = db.createBot("Eski", 0);
    ASSERT_TRUE(db.rename(squatter.id, numberedGuestName(kFirstNumberedGuest)));

    const Account a = db.createDeviceAccount("new-device-a");
    const Account b = db.createDeviceAccount("new-device-b");
    EXPECT_EQ(a.chips, kNewAccountChips);
    EXPECT_EQ(a.name, numberedGuestName(kFirstNumberedGuest + 1));
    EXPECT_EQ(b.name, numberedGuestName(kFirstNumberedGuest + 2));
    EXPECT_EQ(db.createDeviceAccount("new-device-a").id, a.id);

    // A social name whose numbered variants are all taken falls back to a guest number too.
    db.createBot("Ece", 0);
    for (int n = 2; n <= 40; ++n) db.createBot("Ece" + std::to_string(n), 0);
    EXPECT_EQ(db.createSocialAccount(3000001, "Ece").name,
              numberedGuestName(kFirstNumberedGuest + 3));
}

// Connections of one new device racing each other end up in one account with one sign-up grant.
TEST(Storage, RacingSignUpsOfOneDeviceMakeOneAccount) {
    Database db(":memory:");
    std::vector<int64_t> ids(8);
    std::vector<std::thread> connections;
    for (auto& id : ids) {
        connections.emplace_back([&db, &id] {
            auto account = db.findDeviceAccount("shared");
            id = account ? account->id : db.createDeviceAccount("shared").id;
        });
    }
    for (auto& c : connections) c.join();
    EXPECT_TRUE(std::all_of(ids.begin(), ids.end(), [&](int64_t id) { return id == ids[0]; }));
    EXPECT_EQ(db.totals().granted, kNewAccountChips);
}

TEST(Storage, ARankCountsThePlayersWithMoreChipsButNoBots) {
    Database db(":memory:");
    const auto a = db.createDeviceAccount("a", fixedName).id;
    const auto b = db.createDeviceAccount("b", fixedName).id;
    const auto c = db.createDeviceAccount("c", fixedName).id;
    db.createBot("Bot", 100 * kNewAccountChips);
    db.grant(b, 500, "bonus");
    EXPECT_EQ(db.rankOf(b), 1) << "the bot's million does not count";
    EXPECT_EQ(db.rankOf(a), 2);
    EXPECT_EQ(db.rankOf(c), 2) << "equal chips share a place";
    EXPECT_EQ(db.rankOf(9999), 0) << "no such account";
}

// The place of every player counted the slow way, from the balances.
void expectRanksFollowBalances(Database& db, const std::vector<int64_t>& players) {
    const auto chips = db.balances(players);
    for (size_t i = 0; i < players.size(); ++i) {
        const auto above = std::count_if(chips.begin(), chips.end(),
                                         [&](int64_t other) { return other > chips[i]; });
        ASSERT_EQ(db.rankOf(players[i]), above + 1) << "player " << players[i];
    }
}

// Places follow every committed chip movement and none that was rolled back, and are the same
// after a restart.
TEST(Storage, RanksFollowCommittedChipsOnly) {
    const TempFile temp("ranks");
    const auto& file = temp.path;
    std::vector<int64_t> players;
    {
        Database db(file);
        for (int i = 0; i < 12; ++i) {
            players.push_back(db.createDeviceAccount("d" + std::to_string(i), fixedName).id);
        }
        const auto bot = db.createBot("Bot", 1000000).id;
        std::mt19937_64 random(11);
        auto anyPlayer = [&] { return players[random() % players.size()]; };
        auto upTo = [&](int64_t n) { return static_cast<int64_t>(random() % (n + 1)); };
        for (int step = 0; step < 300; ++step) {
            const int64_t a = anyPlayer();
            int64_t b = anyPlayer();
            if (b == a) b = bot;
            switch (random() % 4) {
                case 0:
                    db.grant(a, upTo(5000), "bonus");
                    break;
                case 1: {
                    // Often more than he has: the whole hand is refused.
                    try {
                        const int64_t stake = upTo(db.balance(a) + 2000);
                        const int64_t hand = db.openHand(1, {{a, stake}, {b, stake}});
                        db.payFromPot(hand, {a, upTo(stake), "indicator_bonus"});
                        const int64_t pot = db.potOf(hand);
                        db.settleHand(hand, {{b, pot, "win"}}, {{a, b, upTo(3000), "double"}},
                                      {a, b}, b);
                    } catch (const std::exception&) {
                    }
                    break;
                }
                case 2: {
                    // A settlement that does not add up to the pot is refused after its credits
                    // were written, so they are rolled back.
                    const int64_t hand = db.openHand(1, {{a, 0}, {b, 0}});
                    EXPECT_THROW(db.settleHand(hand, {{a, 10, "win"}}, {}, {a, b}, a),
                                 std::exception);
                    db.settleHand(hand, {}, {}, {a, b}, std::nullopt);
                    break;
                }
                default:
                    // A hand left open, as by a crash.
                    db.openHand(2, {{a, upTo(db.balance(a))}});
                    break;
            }
            if (step % 20 == 0) expectRanksFollowBalances(db, players);
        }
        expectRanksFollowBalances(db, players);
    }
    Database db(file);
    expectRanksFollowBalances(db, players);
    EXPECT_GT(db.recoverOpenHands(), 0);
    expectRanksFollowBalances(db, players);
    expectBalanced(db);
}

TEST(Storage, HandMovesChipsWithoutMakingOrLosingAny) {
    Database db(":memory:");
    const auto a = db.createDeviceAccount("a", fixedName).id;
    const auto b = db.createDeviceAccount("b", fixedName).id;
    const auto c = db.createBot("Bot", 500).id;
    const int64_t hand = db.openHand(1, {{a, 100}, {b, 100}, {c, 100}});
    EXPECT_EQ(db.balance(a), kNewAccountChips - 100);
    expectBalanced(db);
    db.payFromPot(hand, {b, 100, "indicator_bonus"});
    expectBalanced(db);
    // A doubled win: the others pay once more; the bot can pay only what it has left.
    db.settleHand(hand, {{a, 200, "win"}}, {{b, a, 100, "double"}, {c, a, 1000, "double"}},
                  {a, b, c}, a);
    EXPECT_EQ(db.balance(a), kNewAccountChips - 100 + 200 + 100 + 400);
    EXPECT_EQ(db.balance(c), 0);
    EXPECT_EQ(db.potOf(hand), 0);
    expectBalanced(db);
}

TEST(Storage, SettlingMoreThanThePotIsRefused) {
    Database db(":memory:");
    const auto a = db.createDeviceAccount("a", fixedName).id;
    const auto b = db.createDeviceAccount("b", fixedName).id;
    const int64_t hand = db.openHand(1, {{a, 100}, {b, 100}});
    EXPECT_THROW(db.settleHand(hand, {{a, 300, "win"}}, {}, {a, b}, a), std::exception);
    EXPECT_EQ(db.balance(a), kNewAccountChips - 100) << "the failed settlement left no trace";
    EXPECT_THROW(db.openHand(1, {{a, 100000}}), std::exception) << "cannot stake what he lacks";
    expectBalanced(db);
}

TEST(Storage, AnOpenHandIsReturnedAfterACrash) {
    const TempFile temp("recover");
    const auto& file = temp.path;
    int64_t a = 0;
    int64_t b = 0;
    {
        Database db(file);
        a = db.createDeviceAccount("a", fixedName).id;
        b = db.createDeviceAccount("b", fixedName).id;
        const int64_t hand = db.openHand(1, {{a, 50}, {b, 50}});
        db.payFromPot(hand, {a, 50, "indicator_bonus"});
    }  // the process dies here, the hand unfinished
    Database db(file);
    EXPECT_EQ(db.recoverOpenHands(), 1);
    EXPECT_EQ(db.balance(a), kNewAccountChips);
    EXPECT_EQ(db.balance(b), kNewAccountChips);
    EXPECT_EQ(db.totals().pots, 0);
    expectBalanced(db);
}

// A hand's result is announced once settleHand returns: by then another reader of the file (or
// the next start after a crash) finds the hand closed and its pot paid.
TEST(Storage, ASettledHandIsInTheFileWhenSettleReturns) {
    const TempFile temp("settled");
    Database db(temp.path);
    const auto a = db.createDeviceAccount("a", fixedName).id;
    const auto b = db.createDeviceAccount("b", fixedName).id;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(temp.path.c_str(), &other), SQLITE_OK);
    auto fileFigure = [other](const std::string& sql) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(other, sql.c_str(), -1, &q, nullptr);
        const int64_t figure = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
        sqlite3_finalize(q);
        return figure;
    };
    for (int hand = 0; hand < 20; ++hand) {
        const int64_t id = db.openHand(1, {{a, 100}, {b, 100}});
        db.settleHand(id, {{hand % 2 ? a : b, 200, "win"}}, {}, {a, b}, hand % 2 ? a : b);
        EXPECT_EQ(fileFigure("SELECT COUNT(*) FROM hands WHERE open = 1"), 0);
        EXPECT_EQ(fileFigure("SELECT SUM(chips) FROM accounts"), 2 * kNewAccountChips);
        EXPECT_EQ(fileFigure("SELECT chips FROM accounts WHERE id = " + std::to_string(a)),
                  db.balance(a));
    }
    sqlite3_close(other);
}

// Tables take stakes and pay pots from threads of their own while, beside them, players spend
// all they hold (on what a queued win may just have paid) and the house grants chips: the
// balances the server holds and the file's agree afterwards, and nothing was made or lost.
TEST(Storage, QueuedHandsAndSpendingsReachTheFileInOneOrder) {
    const TempFile temp("order");
    constexpr int kTables = 4;
    std::vector<int64_t> players;
    std::vector<int64_t> held;
    {
        Database db(temp.path);
        for (int i = 0; i < 2 * kTables; ++i) {
            players.push_back(
                db.createDeviceAccount("order-" + std::to_string(i), [i](int attempt) {
                      return "Oyuncu" + std::to_string(i) + "-" + std::to_string(attempt);
                  }).id);
        }
        std::vector<std::thread> threads;
        for (int t = 0; t < kTables; ++t) {
            threads.emplace_back([&db, &players, t] {
                std::mt19937 random(static_cast<uint32_t>(t));
                const int64_t a = players[2 * t];
                const int64_t b = players[2 * t + 1];
                for (int hand = 0; hand < 300; ++hand) {
                    try {
                        const int64_t id = db.openHand(t, {{a, 100}, {b, 100}});
                        db.payFromPot(id, {a, 50, "indicator_bonus"});
                        const bool aWins = random() % 2 == 0;
                        const int64_t winner = aWins ? a : b;
                        db.settleHand(id, {{winner, 150, "win"}},
                                      {{aWins ? b : a, winner, 200, "double"}}, {a, b}, winner);
                    } catch (const std::exception&) {
                        // A player who ran dry sits this hand out.
                    }
                }
            });
        }
        threads.emplace_back([&db, &players] {
            for (int i = 0; i < 600; ++i) {
                const int64_t p = players[static_cast<size_t>(i) % players.size()];
                if (const int64_t all = db.balance(p); all > 0) db.spend(p, all, "gift");
                db.grant(p, 400, "bonus");
            }
        });
        for (auto& t : threads) t.join();
        expectBalanced(db);
        EXPECT_EQ(db.totals().pots, 0);
        for (int64_t p : players) held.push_back(db.balance(p));
    }
    Database reopened(temp.path);  // balances as the file has them
    for (size_t i = 0; i < players.size(); ++i) {
        EXPECT_EQ(reopened.balance(players[i]), held[i]) << "player " << i;
    }
    expectBalanced(reopened);
}

// Commits never copy the log themselves; the checkpoint thread does, so the log stays short
// while writes go on, and everything is in the database file after a reopen.
TEST(Storage, TheLogIsCheckpointedBesideTheCommits) {
    const TempFile temp("log");
    const auto& file = temp.path;
    const auto log = std::filesystem::path(file.string() + "-wal");
    constexpr int kRounds = 6;
    constexpr int kGrantsPerRound = 300;  // a few megabytes of log each
    std::vector<int64_t> players;
    std::vector<int64_t> expected;
    uintmax_t longest = 0;
    uintmax_t firstRound = 0;
    {
        Database db(file, std::chrono::milliseconds(10));
        for (int i = 0; i < 20; ++i) {
            players.push_back(db.createDeviceAccount("d" + std::to_string(i), fixedName).id);
        }
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < kGrantsPerRound; ++i)
                db.grant(players[i % players.size()], 1, "bonus");
            const auto size = std::filesystem::file_size(log);
            if (round == 0) firstRound = size;
            longest = std::max(longest, size);
            // Two more rounds of the thread: the second began after the last commit.
            const int64_t seen = db.checkpointsDone();
            while (db.checkpointsDone() < seen + 2) std::this_thread::yield();
        }
        expected = db.balances(players);
    }
    // A synced commit can land while a checkpoint is under way, which then cannot start the log
    // over, so one round may find it a little longer than the first; growing round by round
    // would pass three rounds' worth by the fourth.
    EXPECT_LE(longest, 3 * firstRound) << "the log starts over instead of growing round by round";
    Database db(file);
    EXPECT_EQ(db.balances(players), expected);
    expectBalanced(db);
}

}  // namespace
}  // namespace okey::server
