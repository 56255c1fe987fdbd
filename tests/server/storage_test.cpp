#include <gtest/gtest.h>

#include "server/store/database.h"

namespace okey::server {
namespace {

std::string fixedName(int attempt) {
    return "Misafir" + std::to_string(100 + attempt);
}

// What the house gave out equals what lies in balances and pots, whatever happened between.
void expectBalanced(Database& db) {
    const auto t = db.totals();
    EXPECT_EQ(t.balances + t.pots, t.granted);
}

TEST(Storage, DeviceAccountsAreFoundAgainAndNamesStayUnique) {
    Database db(":memory:");
    const Account first = db.deviceLogin("device-a", fixedName);
    EXPECT_EQ(first.chips, kNewAccountChips);
    EXPECT_LT(first.uid(), 3000000u);
    EXPECT_EQ(db.deviceLogin("device-a", fixedName).id, first.id);
    const Account second = db.deviceLogin("device-b", fixedName);
    EXPECT_NE(second.name, first.name) << "a taken generated name is not given twice";
    EXPECT_FALSE(db.rename(second.id, first.name));
    EXPECT_TRUE(db.rename(second.id, "Yeni İsim"));
    EXPECT_EQ(db.account(second.id)->name, "Yeni İsim");
    const Account social = db.socialLogin(3000123, "Sosyal");
    EXPECT_EQ(social.uid(), 3000123u);
    EXPECT_EQ(db.socialLogin(3000123, "Sosyal").id, social.id);
    expectBalanced(db);
}

TEST(Storage, ARankCountsThePlayersWithMoreChipsButNoBots) {
    Database db(":memory:");
    const auto a = db.deviceLogin("a", fixedName).id;
    const auto b = db.deviceLogin("b", fixedName).id;
    const auto c = db.deviceLogin("c", fixedName).id;
    db.createBot("Bot", 100 * kNewAccountChips);
    db.grant(b, 500, "bonus");
    EXPECT_EQ(db.rankOf(b), 1) << "the bot's million does not count";
    EXPECT_EQ(db.rankOf(a), 2);
    EXPECT_EQ(db.rankOf(c), 2) << "equal chips share a place";
    EXPECT_EQ(db.rankOf(9999), 0) << "no such account";
}

TEST(Storage, HandMovesChipsWithoutMakingOrLosingAny) {
    Database db(":memory:");
    const auto a = db.deviceLogin("a", fixedName).id;
    const auto b = db.deviceLogin("b", fixedName).id;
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
    const auto a = db.deviceLogin("a", fixedName).id;
    const auto b = db.deviceLogin("b", fixedName).id;
    const int64_t hand = db.openHand(1, {{a, 100}, {b, 100}});
    EXPECT_THROW(db.settleHand(hand, {{a, 300, "win"}}, {}, {a, b}, a), std::exception);
    EXPECT_EQ(db.balance(a), kNewAccountChips - 100) << "the failed settlement left no trace";
    EXPECT_THROW(db.openHand(1, {{a, 100000}}), std::exception) << "cannot stake what he lacks";
    expectBalanced(db);
}

TEST(Storage, AnOpenHandIsReturnedAfterACrash) {
    const auto file = testing::TempDir() + "/okey-recover.sqlite";
    std::remove(file.c_str());
    int64_t a = 0;
    int64_t b = 0;
    {
        Database db(file);
        a = db.deviceLogin("a", fixedName).id;
        b = db.deviceLogin("b", fixedName).id;
        const int64_t hand = db.openHand(1, {{a, 50}, {b, 50}});
        db.payFromPot(hand, {a, 50, "indicator_bonus"});
    }  // the process dies here, the hand unfinished
    Database db(file);
    EXPECT_EQ(db.recoverOpenHands(), 1);
    EXPECT_EQ(db.balance(a), kNewAccountChips);
    EXPECT_EQ(db.balance(b), kNewAccountChips);
    EXPECT_EQ(db.totals().pots, 0);
    expectBalanced(db);
    std::remove(file.c_str());
}

}  // namespace
}  // namespace okey::server
