#include <gtest/gtest.h>

#include <chrono>

#include "server/gifts/gift_prices.h"
#include "server/store/gift_store.h"
#include "tests/server/social_fixture.h"

// Gifts at a table: who may send one, to whom, what it costs and who hears of it.
namespace okey::server {
namespace {

using namespace testing_support;
namespace json = boost::json;

// The prices of the gift panel's 14 choices, as agreed with the client's layout (see the
// server's README): a price changed on one side only would show one figure and charge another.
TEST(GiftPrices, AreThePanelsFourteenChoicesInOrder) {
    const std::array<int64_t, 14> agreed = {100,  200,  300,  400,  500,  750,   1000,
                                            1500, 2000, 2500, 3000, 5000, 10000, 25000};
    EXPECT_EQ(gifts::kPrices, agreed);
    EXPECT_EQ(gifts::priceOf(1), 100);
    EXPECT_EQ(gifts::priceOf(14), 25000);
    EXPECT_EQ(gifts::priceOf(0), std::nullopt);
    EXPECT_EQ(gifts::priceOf(15), std::nullopt);
    EXPECT_EQ(gifts::priceOf(-1), std::nullopt);
}

class Gifts : public ::testing::Test, public SocialFixture {
  protected:
    // Ali opens a table (seat 1) and Banu sits at seat 2; seats 3 and 4 stay free (no bots
    // come to a table with two people). Cem watches; Efe, Ali's friend, waits in the lobby.
    void SetUp() override {
        options.botDelaySeconds = 3600;
        ali = player("Ali");
        banu = player("Banu");
        cem = player("Cem");
        efe = player("Efe");
        makeFriends(*ali, *efe);
        ali->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
        settle();
        tableId = hub.gameList(1).at(0).id;
        banu->send(R"({"jg":)" + std::to_string(tableId) + "}");
        cem->send(R"({"jg":)" + std::to_string(tableId) + "}");
        settle();
        banu->send(R"({"player":2})");
        settle();
        for (auto* c : {ali.get(), banu.get(), cem.get(), efe.get()}) {
            c->seen = c->transport->frames.size();
        }
    }

    void give(Client& from, const std::string& frame) {
        from.send(frame);
        settle();
    }

    int64_t chips(const Client& c) { return db.balance(id(c)); }

    std::string lastToast(const Client& c) {
        const auto toasts = frames(c, "toast");
        return toasts.empty() ? "" : std::string(toasts.back().at("toast").as_string());
    }

    std::unique_ptr<Client> ali, banu, cem, efe;
    int64_t tableId = 0;
};

TEST_F(Gifts, ASeatedPlayersGiftCostsHimThePriceAndEveryoneAtTheTableSeesIt) {
    give(*ali, R"({"gift":3, "gt":2})");

    for (auto* c : {ali.get(), banu.get(), cem.get()}) {
        const auto got = fresh(*c, "gift");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].at("gift"), "3");
        EXPECT_EQ(got[0].at("gf"), "1") << "the sender's seat";
        EXPECT_EQ(got[0].at("gt"), 2);
    }
    EXPECT_TRUE(fresh(*efe, "gift").empty()) << "not at the table";
    EXPECT_EQ(chips(*ali), 10000 - 300);
    EXPECT_EQ(chips(*banu), 10000) << "the house takes the price";
    EXPECT_TRUE(balanced()) << "the price left through the ledger";

    GiftStore store(db);
    const auto kept = store.recent(5);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].from, id(*ali));
    EXPECT_EQ(kept[0].to, id(*banu));
    EXPECT_EQ(kept[0].gift, 3);
    EXPECT_EQ(kept[0].price, 300);
    EXPECT_EQ(kept[0].tableId, tableId);

    // His friends hear his new chips, and the table's next seat list shows them.
    const auto heard = frames(*efe, "fscore");
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().at("fscore"),
              (json::array{json::value(std::to_string(id(*ali))), json::value("9700")}));
    auto dan = player("Dan");
    dan->send(R"({"jg":)" + std::to_string(tableId) + "}");
    settle();
    const auto seats = frames(*cem, "oyuncu").back().at("oyuncu").as_array();
    EXPECT_EQ(seats.at(0).at("score"), "9700");

    // A gift to himself is a gift like any other.
    give(*ali, R"({"gift":1, "gt":1})");
    const auto own = frames(*banu, "gift").back();
    EXPECT_EQ(own.at("gf"), "1");
    EXPECT_EQ(own.at("gt"), 1);
    EXPECT_EQ(chips(*ali), 9600);
}

TEST_F(Gifts, AWatchersGiftNamesHimInsteadOfASeat) {
    give(*cem, R"({"gift":"2", "gt":"1"})");
    const auto got = fresh(*ali, "gift");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].at("gf"), "Cem");
    EXPECT_EQ(got[0].at("gt"), 1);
    EXPECT_EQ(chips(*cem), 10000 - 200);
    EXPECT_TRUE(balanced());

    // A name a client would read as a seat number is not put there.
    auto seven = player("007");
    seven->send(R"({"jg":)" + std::to_string(tableId) + "}");
    settle();
    give(*seven, R"({"gift":1, "gt":1})");
    EXPECT_EQ(fresh(*ali, "gift").size(), 0u);
    EXPECT_EQ(chips(*seven), 10000);
    EXPECT_EQ(lastToast(*seven), "Hediye gönderebilmek için isminde bir harf olmalı.");
}

TEST_F(Gifts, RefusedGiftsCostNothingAndReachNobody) {
    struct Case {
        std::string frame;
        const char* toast;  // nullptr: dropped without a word (the client never sends it)
    };
    const Case cases[] = {
        {R"({"gift":0, "gt":2})", nullptr},
        {R"({"gift":15, "gt":2})", nullptr},
        {R"({"gift":-1, "gt":2})", nullptr},
        {R"({"gift":"iki", "gt":2})", nullptr},
        {R"({"gift":1e300, "gt":2})", nullptr},
        {R"({"gift":[1], "gt":2})", nullptr},
        {R"({"gift":1})", nullptr},
        {R"({"gift":1, "gt":0})", nullptr},
        {R"({"gift":1, "gt":5})", nullptr},
        {R"({"gift":1, "gt":"2b"})", nullptr},
        {R"({"gift":1, "gt":3})", "Bu koltukta oyuncu yok."},
        {R"({"gift":14, "gt":2})", "Bu hediye için puanınız yetersiz."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const size_t toasts = count(*ali, "toast");
        give(*ali, c.frame);
        EXPECT_TRUE(fresh(*banu, "gift").empty());
        EXPECT_EQ(chips(*ali), 10000);
        if (c.toast) {
            EXPECT_EQ(lastToast(*ali), c.toast);
        } else {
            EXPECT_EQ(count(*ali, "toast"), toasts);
        }
    }

    // Only from the table he is at.
    give(*efe, R"({"gift":1, "gt":1})");
    EXPECT_TRUE(fresh(*banu, "gift").empty());
    EXPECT_EQ(chips(*efe), 10000);
    EXPECT_TRUE(GiftStore(db).recent(1).empty());
}

TEST_F(Gifts, TenGiftsPerSenderAndHandThenGx) {
    for (int i = 0; i < gifts::kPerHand; ++i) give(*ali, R"({"gift":1, "gt":2})");
    EXPECT_EQ(findCom(*ali, "gx"), std::string::npos);
    give(*ali, R"({"gift":1, "gt":2})");
    EXPECT_NE(findCom(*ali, "gx", ali->seen), std::string::npos);
    EXPECT_EQ(fresh(*banu, "gift").size(), 10u);
    EXPECT_EQ(chips(*ali), 10000 - 10 * 100);

    // Each sender counts his own.
    give(*cem, R"({"gift":1, "gt":2})");
    EXPECT_EQ(fresh(*banu, "gift").size(), 1u);

    // A new deal starts the count again.
    ali->send(R"({"start": "-" })");
    settle();
    ASSERT_NE(find(*ali, "gosterge"), std::string::npos);
    give(*ali, R"({"gift":1, "gt":2})");
    EXPECT_EQ(fresh(*banu, "gift").size(), 1u);
    EXPECT_EQ(chips(*ali), 10000 - 11 * 100 - 100) << "and the stake";
    EXPECT_TRUE(balanced());
}

}  // namespace
}  // namespace okey::server
