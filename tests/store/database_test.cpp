#include "server/store/database.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/store/friends_store.h"
#include "server/store/gift_store.h"
#include "server/store/profile_store.h"
#include "server/store/ranking_store.h"
#include "server/store/staff_store.h"
#include "tests/store/backends.h"

// The store's own SQL on each engine: the accounts, the hands and their ledger, and the stores
// of the other subjects, through the store's public calls.
namespace okey::store_test {
namespace {

using server::Account;
using server::Database;

std::unique_ptr<Database> openDatabase(Backend backend) {
    if (backend == Backend::sqlite) return std::make_unique<Database>(":memory:");
    return std::make_unique<Database>(server::PostgresStore{PostgresServer::get().freshDatabase()});
}

class StoreOnBackend : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { db = openDatabase(GetParam()); }
    Account player(const std::string& name) {
        return db->createDeviceAccount("device-" + name, [name](int) { return name; });
    }
    void expectBalanced() {
        const auto t = db->totals();
        EXPECT_EQ(t.balances + t.pots, t.granted);
    }
    std::unique_ptr<Database> db;
};

TEST_P(StoreOnBackend, HandsMoveChipsThroughTheLedger) {
    const Account a = player("Ali");
    const Account b = player("Veli");
    EXPECT_EQ(db->findDeviceAccount("device-Ali")->id, a.id);
    EXPECT_EQ(a.chips, server::kNewAccountChips);
    const int64_t hand = db->openHand(7, {{a.id, 100}, {b.id, 100}});
    EXPECT_EQ(db->potOf(hand), 200);
    db->settleHand(hand, {{a.id, 200, "win"}}, {{b.id, a.id, 50, "double"}}, {a.id, b.id}, a.id);
    EXPECT_EQ(db->balance(a.id), server::kNewAccountChips + 150);
    EXPECT_EQ(db->balance(b.id), server::kNewAccountChips - 150);
    EXPECT_EQ(db->spend(b.id, server::kNewAccountChips, "gift"), std::nullopt);
    EXPECT_EQ(db->spend(b.id, 50, "gift"), server::kNewAccountChips - 200);
    EXPECT_EQ(db->grant(b.id, 5'000'000'000, "bonus"),
              5'000'000'000 + server::kNewAccountChips - 200);
    db->flush();
    expectBalanced();
}

TEST_P(StoreOnBackend, NamesBotsAndSocialAccounts) {
    const Account a = player("Ali");
    const Account b = player("Veli");
    EXPECT_FALSE(db->rename(b.id, "Ali"));
    EXPECT_TRUE(db->rename(b.id, "Ayşe"));
    EXPECT_EQ(db->account(b.id)->name, "Ayşe");
    const Account social = db->socialLogin(4242, "Ali");
    EXPECT_EQ(social.name, "Ali2");
    EXPECT_EQ(db->socialLogin(4242, "Ali").id, social.id);
    const Account bot = db->createBot("Robot", 500);
    EXPECT_EQ(db->bots().size(), 1u);
    EXPECT_EQ(db->balance(bot.id), 500);
    EXPECT_EQ(db->rankOf(a.id), 1);
    expectBalanced();
}

TEST_P(StoreOnBackend, FriendsGiftsProfilesRankingsAndStaff) {
    const Account a = player("Ali");
    const Account b = player("Veli");
    server::FriendsStore friends(*db);
    std::optional<server::FriendsStore::Accepted> accepted;
    friends.ask(a.id, b.id, 100, 0, {});
    friends.accept(a.id, b.id, 101, 10, [&accepted](auto made) { accepted = made; });
    db->flush();
    EXPECT_EQ(accepted, server::FriendsStore::Accepted::friends);
    EXPECT_TRUE(friends.areFriends(b.id, a.id));
    EXPECT_EQ(friends.friendsOf(a.id, 10).at(0).name, "Veli");

    server::GiftStore gifts(*db);
    EXPECT_EQ(gifts.send({200, a.id, b.id, 3, 40, 7}), server::kNewAccountChips - 40);
    EXPECT_EQ(gifts.recent(5).size(), 1u);

    server::ProfileStore profiles(*db);
    EXPECT_TRUE(profiles.claimName(a.id, "Ali"));
    EXPECT_FALSE(profiles.claimName(b.id, "ALİ"));
    profiles.seen(a.id, 300, 9960);
    EXPECT_TRUE(profiles.profile(a.id).has_value());

    server::RankingStore rankings(*db);
    const int64_t hand = db->openHand(1, {{a.id, 10}, {b.id, 10}});
    db->settleHand(hand, {{b.id, 20, "win"}}, {}, {a.id, b.id}, b.id);
    rankings.recordHand(hand, 0);
    db->flush();
    EXPECT_EQ(rankings.byChips(5).at(0).account.id, b.id);
    EXPECT_EQ(rankings.byWeek(0, 5).at(0).account.id, b.id);
    EXPECT_EQ(rankings.byHandsPlayed(5).size(), 2u);

    server::StaffStore staff(*db);
    const int64_t login = staff.recordLogin(a.id, 400, "203.0.113.5", "h1");
    staff.recordLogout(login, 460, 0, 0);
    db->flush();
    EXPECT_EQ(staff.lastLogins(5).at(0).id, a.id);
    std::optional<server::Sanction> sanction;
    staff.impose(b.id, server::SanctionKind::mute, 500, 900, a.id,
                 [&sanction](auto imposed) { sanction = imposed; });
    db->flush();
    ASSERT_TRUE(sanction.has_value());
    EXPECT_GT(sanction->id, 0);
    EXPECT_EQ(staff.mutedUntil(b.id, 600), 900);
    std::optional<int64_t> lifted;
    staff.liftAll(b.id, 700, a.id, [&lifted](auto count) { lifted = count; });
    db->flush();
    EXPECT_EQ(lifted, 1);
    EXPECT_EQ(staff.mutedUntil(b.id, 800), std::nullopt);
    expectBalanced();
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreOnBackend,
                         testing::Values(Backend::sqlite, Backend::postgresql), backendName);

}  // namespace
}  // namespace okey::store_test
