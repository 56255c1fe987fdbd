#include "server/extras/extras.h"

#include <gtest/gtest.h>

#include <future>

#include "tests/server/staff_fixture.h"

// The daily bonus and the rewarded advert, as the server offers and pays them.
namespace okey::server {
namespace {

using namespace testing_support;
namespace json = boost::json;
using std::chrono::minutes;
using std::chrono::seconds;

class ExtrasTest : public ::testing::Test, public StaffFixture {
  protected:
    // The amounts of the "com" `code` frames with `field` that `c` got since the last `send`
    // (or his login, for a new connection).
    static std::vector<int64_t> amounts(const Client& c, const char* code, const char* field) {
        std::vector<int64_t> out;
        for (size_t i = c.seen; i < c.transport->frames.size(); ++i) {
            const auto f = c.frame(i);
            if (f.contains("com") && f.at("com") == code && f.contains(field)) {
                out.push_back(number(f.at(field)));
            }
        }
        return out;
    }

    void send(Client& c, std::initializer_list<const char*> frames) {
        c.seen = c.transport->frames.size();
        for (const char* f : frames) c.send(f);
        settle();
    }

    // The advert loads, runs its length and is watched to its end.
    void watch(Client& c) {
        send(c, {R"(["ral"])"});
        hub.clock().advance(
            std::chrono::milliseconds(static_cast<int64_t>(options.advertSeconds * 1000)));
        c.send(R"(["reward"])");
        settle();
    }

    // The lobby's chip counter: the newest balance sent to him outside a hand.
    static int64_t ownChips(const Client& c) {
        for (size_t i = c.transport->frames.size(); i-- > 0;) {
            auto o = c.frame(i);
            if (o.contains("score") && o.at("score").is_array()) {
                const auto& e = o.at("score").as_array().at(0).as_object();
                EXPECT_EQ(e.at("p"), "") << "no seat: the client leaves the seat views alone";
                return number(e.at("score"));
            }
        }
        return -1;
    }
};

TEST_F(ExtrasTest, TheDailyBonusIsOfferedOncePerTurkeyDayAndPaidOnce) {
    hub.clock().advance(seconds(toMidnight() - 600));  // ten minutes before midnight
    auto banu = player("Banu");
    auto ali = player("Ali");
    ali->seen = 0;  // from the login on
    makeFriends(*ali, *banu);
    EXPECT_EQ(amounts(*ali, "bns", "total"), std::vector<int64_t>{2500});
    banu->seen = banu->transport->frames.size();

    send(*ali, {R"(["bonus"])", R"(["bonus"])", R"(["bonus"])"});
    EXPECT_EQ(amounts(*ali, "bns", "amount"), std::vector<int64_t>{2500}) << "paid once";
    EXPECT_EQ(ownChips(*ali), 12500);
    EXPECT_EQ(db.balance(id(*ali)), 12500);
    EXPECT_TRUE(balanced()) << "through the ledger, as a grant of the house";
    const auto told = fresh(*banu, "fscore");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].at("fscore"),
              (json::array{json::value(std::to_string(id(*ali))), json::value("12500")}));

    ali = again(*ali, "Ali");
    EXPECT_TRUE(amounts(*ali, "bns", "total").empty()) << "taken today";
    send(*ali, {R"(["bonus"])"});
    EXPECT_TRUE(amounts(*ali, "bns", "amount").empty());

    hub.clock().advance(minutes(11));  // past midnight in Turkey
    ali = again(*ali, "Ali");
    EXPECT_EQ(amounts(*ali, "bns", "total"), std::vector<int64_t>{2500});
    send(*ali, {R"(["bonus"])"});
    EXPECT_EQ(amounts(*ali, "bns", "amount"), std::vector<int64_t>{2500});
    EXPECT_EQ(db.balance(id(*ali)), 15000);
}

TEST_F(ExtrasTest, TheAmountsAreSettingsAndNoneIsOfferedAtZero) {
    options.dailyBonus = 700;
    options.advertReward = 0;
    auto ali = player("Ali");
    ali->seen = 0;
    EXPECT_EQ(amounts(*ali, "bns", "total"), std::vector<int64_t>{700});
    send(*ali, {R"(["bonus"])"});
    EXPECT_EQ(amounts(*ali, "bns", "amount"), std::vector<int64_t>{700});
    EXPECT_EQ(count(*ali, "com", "ik"), 0u);
    send(*ali, {R"(["ral"])", R"(["reward"])"});
    EXPECT_EQ(db.balance(id(*ali)), 10700);

    options.dailyBonus = 0;
    auto banu = player("Banu");
    send(*banu, {R"(["bonus"])"});
    EXPECT_EQ(count(*banu, "com", "bns"), 0u);
    EXPECT_EQ(db.balance(id(*banu)), 10000);
}

TEST_F(ExtrasTest, AnAdvertPaysOnlyAfterItsOfferAndItsLoadOncePerOffer) {
    auto ali = player("Ali");
    ali->seen = 0;
    EXPECT_EQ(amounts(*ali, "ik", "total"), std::vector<int64_t>{1000});

    send(*ali, {R"(["reward"])"});
    EXPECT_TRUE(amounts(*ali, "ik", "amount").empty()) << "no advert loaded yet";
    send(*ali, {R"(["ral"])"});
    EXPECT_EQ(count(*ali, "com", "ral"), 1u) << "the watch button may show";
    hub.clock().advance(seconds(5));  // the advert runs
    send(*ali, {R"(["reward"])", R"(["reward"])"});
    EXPECT_EQ(amounts(*ali, "ik", "amount"), std::vector<int64_t>{1000}) << "once per offer";
    EXPECT_EQ(ownChips(*ali), 11000);
    EXPECT_TRUE(balanced());

    // The next offer follows, and wants its own advert loaded.
    EXPECT_EQ(amounts(*ali, "ik", "total"), std::vector<int64_t>{1000});
    send(*ali, {R"(["reward"])"});
    EXPECT_TRUE(amounts(*ali, "ik", "amount").empty());
    EXPECT_EQ(db.balance(id(*ali)), 11000);

    send(*ali, {R"(["ral"])"});
    ali = again(*ali, "Ali");
    send(*ali, {R"(["reward"])"});
    EXPECT_TRUE(amounts(*ali, "ik", "amount").empty())
        << "an advert loaded on the old screen is not one watched on the new";
}

TEST_F(ExtrasTest, FiveAdvertsADayAndNoSixthOffer) {
    hub.clock().advance(seconds(toMidnight() + 60));  // a day with all of it ahead
    auto ali = player("Ali");
    // Logging in again offers the open offer again; it uses up nothing.
    for (int i = 0; i < 3; ++i) ali = again(*ali, "Ali");
    EXPECT_EQ(amounts(*ali, "ik", "total").size(), 1u);
    for (int i = 1; i <= 5; ++i) {
        watch(*ali);
        EXPECT_EQ(amounts(*ali, "ik", "amount"), std::vector<int64_t>{1000}) << i;
        EXPECT_EQ(amounts(*ali, "ik", "total").size(), i < 5 ? 1u : 0u) << i;
    }
    EXPECT_EQ(db.balance(id(*ali)), 15000);
    watch(*ali);
    EXPECT_EQ(count(*ali, "com", "ral"), 5u) << "no sixth offer to load";
    EXPECT_EQ(db.balance(id(*ali)), 15000);

    ali = again(*ali, "Ali");
    EXPECT_TRUE(amounts(*ali, "ik", "total").empty()) << "nor at the next login";

    hub.clock().advance(std::chrono::hours(24));
    ali = again(*ali, "Ali");
    EXPECT_EQ(amounts(*ali, "ik", "total"), std::vector<int64_t>{1000}) << "a new day";
    EXPECT_EQ(db.balance(id(*ali)), 15000);
}

TEST_F(ExtrasTest, ARewardClaimedBeforeTheAdvertCouldEndIsNotPaid) {
    auto ali = player("Ali");
    send(*ali, {R"(["ral"])"});
    hub.clock().advance(std::chrono::milliseconds(4900));
    send(*ali, {R"(["reward"])"});
    EXPECT_TRUE(amounts(*ali, "ik", "amount").empty()) << "4.9 s of a 5 s advert";
    // Saying again that it loaded does not start it anew; the honest claim still pays.
    send(*ali, {R"(["ral"])"});
    hub.clock().advance(std::chrono::milliseconds(100));
    send(*ali, {R"(["reward"])"});
    EXPECT_EQ(amounts(*ali, "ik", "amount"), std::vector<int64_t>{1000});

    // A thousand claims a second in between change nothing.
    send(*ali, {R"(["ral"])"});
    for (int i = 0; i < 1000; ++i) {
        hub.clock().advance(std::chrono::milliseconds(1));
        ali->send(R"(["reward"])");
    }
    settle();
    EXPECT_EQ(db.balance(id(*ali)), 11000);

    options.advertSeconds = 30;  // a setting
    auto banu = player("Banu");
    send(*banu, {R"(["ral"])"});
    hub.clock().advance(seconds(29));
    send(*banu, {R"(["reward"])"});
    EXPECT_EQ(db.balance(id(*banu)), 10000);
    hub.clock().advance(seconds(1));
    send(*banu, {R"(["reward"])"});
    EXPECT_EQ(db.balance(id(*banu)), 11000);
}

TEST_F(ExtrasTest, AnAddressIsPaidTenAdvertsADay) {
    hub.clock().advance(seconds(toMidnight() + 60));
    auto fromOneAddress = [&](const std::string& device, const std::string& address) {
        auto c = login(device, address);
        settle();
        int64_t paid = 0;
        for (int i = 0; i < 5; ++i) {
            watch(*c);
            paid += static_cast<int64_t>(amounts(*c, "ik", "amount").size());
        }
        return paid;
    };
    EXPECT_EQ(fromOneAddress("one", "198.51.100.20"), 5);
    EXPECT_EQ(fromOneAddress("two", "198.51.100.20"), 5);
    EXPECT_EQ(fromOneAddress("three", "198.51.100.20"), 0) << "ten a day from one address";
    EXPECT_EQ(fromOneAddress("four", "203.0.113.20"), 5);
    EXPECT_TRUE(balanced());
}

TEST_F(ExtrasTest, APlayerOnlineAtMidnightGetsTheNewDaysOffers) {
    hub.clock().advance(seconds(toMidnight() - 120));
    auto ali = player("Ali");
    auto banu = player("Banu");
    send(*ali, {R"(["bonus"])"});
    for (int i = 0; i < 5; ++i) watch(*ali);  // yesterday's five, all paid
    send(*banu, {R"(["ral"])"});              // her advert is loading across midnight
    ASSERT_EQ(db.balance(id(*ali)), 10000 + 2500 + 5000);
    send(*ali, {R"(["ping"])"});
    EXPECT_TRUE(amounts(*ali, "bns", "total").empty()) << "still the same day";

    hub.clock().advance(seconds(120));
    // The client's keep-alive, once a minute, is all it takes; no second login.
    send(*ali, {R"(["ping"])"});
    EXPECT_EQ(amounts(*ali, "bns", "total"), std::vector<int64_t>{2500});
    EXPECT_EQ(amounts(*ali, "ik", "total"), std::vector<int64_t>{1000});
    send(*ali, {R"(["ping"])", R"(["req"])"});
    EXPECT_TRUE(amounts(*ali, "bns", "total").empty()) << "once a day";
    send(*ali, {R"(["bonus"])"});
    EXPECT_EQ(amounts(*ali, "bns", "amount"), std::vector<int64_t>{2500});
    watch(*ali);
    EXPECT_EQ(amounts(*ali, "ik", "amount"), std::vector<int64_t>{1000});

    // Banu's open offer is left as it is: the advert she is watching still pays.
    send(*banu, {R"(["ping"])"});
    EXPECT_EQ(amounts(*banu, "bns", "total"), std::vector<int64_t>{2500});
    EXPECT_TRUE(amounts(*banu, "ik", "total").empty());
    hub.clock().advance(seconds(5));
    send(*banu, {R"(["reward"])"});
    EXPECT_EQ(amounts(*banu, "ik", "amount"), std::vector<int64_t>{1000});
    EXPECT_TRUE(balanced());
}

// Two connections of one account (a login from a second device racing the first) may claim at
// the same moment: the claim and its credit are one piece of the writer's, so one of them pays.
TEST(ExtrasStoreRace, ClaimsArrivingTogetherArePaidOnce) {
    Database db(":memory:");
    ExtrasStore store(db);
    const int64_t player = db.createDeviceAccount("device-race").id;
    std::promise<std::optional<int64_t>> offered;
    store.offerAdvert(player, 1, 1000, 0, Extras::kAdvertsPerDay, true,
                      [&offered](std::optional<int64_t> amount) { offered.set_value(amount); });
    std::promise<std::optional<int64_t>> loaded;
    store.advertLoaded(player, 0,
                       [&loaded](std::optional<int64_t> marked) { loaded.set_value(marked); });
    ASSERT_EQ(offered.get_future().get(), 1000);
    ASSERT_EQ(loaded.get_future().get(), 1);
    ExtrasStore::RewardClaim claim{player, "192.0.2.1", 5000, 1, 5000, 5, 10};
    std::atomic<int> bonuses{0};
    std::atomic<int> rewards{0};
    std::atomic<int> told{0};
    const auto count = [&told](std::atomic<int>& paid) {
        return [&told, &paid](std::optional<int64_t> amount) {
            if (amount.value_or(0) > 0) ++paid;
            ++told;
        };
    };
    std::vector<std::thread> claims;
    for (int i = 0; i < 8; ++i) {
        claims.emplace_back([&] {
            store.claimBonus(player, 1, 2500, 0, count(bonuses));
            store.rewardAdvert(claim, count(rewards));
        });
    }
    for (auto& t : claims) t.join();
    db.flush();
    EXPECT_EQ(told, 16) << "every claim is answered";
    EXPECT_EQ(bonuses, 1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(db.balance(player), 10000 + 2500 + 1000);
}

}  // namespace
}  // namespace okey::server
