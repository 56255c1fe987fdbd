#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/store/database.h"
#include "server/store/postgres.h"
#include "server/store/staff_store.h"
#include "tests/store/backends.h"

// Nodes that share one database: the numbers they give rows, the hands each recovers, and the
// chips the database refuses when nodes' balances in memory disagree with it.
namespace okey::store_test {
namespace {

using server::Account;
using server::Database;
using server::PostgresStore;

int64_t stored(const std::string& url, const std::string& sql, int64_t id) {
    server::PostgresConnection db(url);
    server::Statement q(&db, sql);
    q.bind(1, id);
    return q.step() ? q.integer(0) : -1;
}

TEST(NodesOnOneDatabase, HandsLoginsAndTablesNeverShareANumber) {
    const std::string url = PostgresServer::get().freshDatabase();
    Database one(PostgresStore{url}, 1);
    const Account player = one.createDeviceAccount("device-a", [](int) { return "Ali"; });
    Database two(PostgresStore{url}, 2);
    server::StaffStore staffOne(one);
    server::StaffStore staffTwo(two);
    std::set<int64_t> hands;
    std::set<int64_t> logins;
    std::set<int64_t> tables;
    // Past a block of numbers on each, so each takes a second while the other holds one.
    for (int i = 0; i < 150; ++i) {
        for (Database* db : {&one, &two}) {
            EXPECT_TRUE(hands.insert(db->openHand(1, {{player.id, 0}})).second);
            EXPECT_TRUE(tables.insert(db->newTableId()).second);
        }
        for (server::StaffStore* staff : {&staffOne, &staffTwo}) {
            EXPECT_TRUE(logins.insert(staff->recordLogin(player.id, 0, "10.0.0.1", "")).second);
        }
    }
    // Every row reached the database: none was refused as a duplicate.
    one.flush();
    two.flush();
    EXPECT_EQ(stored(url, "SELECT COUNT(*) FROM hands WHERE id > ?", 0), 300);
    EXPECT_EQ(stored(url, "SELECT COUNT(*) FROM logins WHERE id > ?", 0), 300);
}

// A stake before a crash on each node, then each node starts again on its own.
class RecoveryByNode : public testing::TestWithParam<Backend> {
  protected:
    std::unique_ptr<Database> open(int node) {
        if (GetParam() == Backend::sqlite) {
            return std::make_unique<Database>(m_folder.path() / "okey.sqlite",
                                              std::chrono::seconds(2), node);
        }
        if (m_url.empty()) m_url = PostgresServer::get().freshDatabase();
        return std::make_unique<Database>(PostgresStore{m_url}, node);
    }

  private:
    cluster_test::ScratchFolder m_folder{"recovery-by-node"};
    std::string m_url;
};

TEST_P(RecoveryByNode, ANodeRefundsOnlyItsOwnOpenHands) {
    int64_t id = 0;
    {
        auto one = open(1);
        id = one->createDeviceAccount("device-a", [](int) { return "Ali"; }).id;
        one->openHand(1, {{id, 100}});
        one->flush();
    }
    {
        auto two = open(2);
        EXPECT_EQ(two->recoverOpenHands(), 0);
        two->openHand(2, {{id, 30}});
        two->flush();
    }
    auto one = open(1);
    EXPECT_EQ(one->recoverOpenHands(), 1);
    EXPECT_EQ(one->balance(id), server::kNewAccountChips - 30);
    const auto t = one->totals();
    EXPECT_EQ(t.pots, 30);
    EXPECT_EQ(t.balances + t.pots, t.granted);
    one.reset();
    EXPECT_EQ(open(2)->recoverOpenHands(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, RecoveryByNode,
                         testing::Values(Backend::sqlite, Backend::postgresql), backendName);

// Each node believes the whole balance is its to spend; together they ask for twice as much as
// the account holds.
TEST(NodesOnOneDatabase, ChipsTakenOnTwoNodesNeverExceedTheStoredBalance) {
    const std::string url = PostgresServer::get().freshDatabase();
    Database one(PostgresStore{url}, 1);
    const int64_t id = one.createDeviceAccount("device-a", [](int) { return "Ali"; }).id;
    Database two(PostgresStore{url}, 2);
    std::atomic<int> refused{0};
    std::atomic<int> handsOpened{0};
    auto race = [&](Database& db) {
        for (int i = 0; i < 20; ++i) {
            db.spend(id, 150, "gift", {}, [&](bool written) {
                if (!written) ++refused;
            });
            if (db.spend(id, 100, "gift") == std::nullopt) ++refused;
            try {
                const int64_t hand = db.openHand(1, {{id, 250}});
                ++handsOpened;
                if (i % 2 == 0) db.settleHand(hand, {{id, 250, "win"}}, {}, {id}, id, {});
            } catch (const server::SqlError&) {
                // memory already holds too little
            }
        }
        db.flush();
    };
    std::thread left([&] { race(one); });
    race(two);
    left.join();
    one.flush();
    two.flush();

    const int64_t chips = stored(url, "SELECT chips FROM accounts WHERE id = ?", id);
    EXPECT_GE(chips, 0);
    const int64_t handsStored = stored(url, "SELECT COUNT(*) FROM hands WHERE id > ?", 0);
    EXPECT_GT(refused.load() + (handsOpened.load() - handsStored), 0) << "nothing was refused";
    for (Database* db : {&one, &two}) {
        const auto t = db->totals();
        EXPECT_EQ(t.balances + t.pots, t.granted);
        db->readBalances({id});
        EXPECT_EQ(db->balance(id), chips);
    }
}

}  // namespace
}  // namespace okey::store_test
