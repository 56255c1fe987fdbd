/*
 * Each test lets the staff member Sefa send an admin action to the hub and reads its effect from
 * the frames that reached the other clients. sanction() returns the moment of the action,
 * notices() collects what the player was told, and sameMoment() compares the two. A client's
 * `seen` mark parts old frames from new, so looking at notices uses them up and the order of the
 * checks matters. Sanctions run out by advancing the hub's clock, not by waiting.
 */
#include <gtest/gtest.h>

#include "server/protocol/wire.h"
#include "tests/server/staff_fixture.h"

// What a sanction does to the sanctioned player, on the server: a mute stops his chat, a ban or
// a suspension keeps him out, a warning is shown once, and each ends by itself at its date.
namespace okey::server {
namespace {

using namespace testing_support;
namespace json = boost::json;
using std::chrono::hours;
using std::chrono::seconds;

constexpr int64_t kDay = 86400;

class Sanctions : public ::testing::Test, public StaffFixture {
  protected:
    void SetUp() override { sefa = staffMember("Sefa"); }

    // Sefa gives action `action` to `player` for `days` days; the moment he did.
    int64_t sanction(int action, int64_t player, int days) {
        // Read before the action is sent, so the server's own stamp may be a second later;
        // sameMoment() allows for that.
        const int64_t at = hub.clock().unixSeconds();
        // Action numbers used here: 2 mutes, 3 and 4 ban, 5 warns, 6 suspends, 7 lifts. A one-day
        // mute of player 12 goes out as [2, 12,1].
        admin(*sefa, "[" + std::to_string(action) + ", " + std::to_string(player) + "," +
                         std::to_string(days) + "]");
        return at;
    }

    // The sanction notices `c` got since he last looked: kind and date.
    static std::vector<std::pair<std::string, std::string>> notices(Client& c) {
        std::vector<std::pair<std::string, std::string>> out;
        // Looking moves the client's mark on: a second call returns just the notices that came in
        // between.
        for (const auto& f : fresh(c, "bantype")) {
            out.emplace_back(text(f.at("bantype")), text(f.at("bandate")));
        }
        return out;
    }

    // `at` is the expected date in unix seconds. For 1000, the texts of 1000 and 1001 both pass,
    // in case the clock ticked between sanction() reading it and the server stamping the notice.
    static bool sameMoment(const std::string& text, int64_t at) {
        return text == wire::turkeyTime(at) || text == wire::turkeyTime(at + 1);
    }

    // Whether a fresh login of this device got in (the login reply) or was kept out.
    bool getsIn(Client& c) { return find(c, "name") != std::string::npos; }

    // As a member of the derived class it is destroyed before the StaffFixture base.
    std::unique_ptr<Client> sefa;
};

TEST_F(Sanctions, AMutedPlayersChatReachesNobodyUntilTheMuteEnds) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    makeFriends(*ali, *banu);
    ali->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
    ASSERT_TRUE(runUntil([&] { return seatedCount(*ali) == 4; }));
    banu->send(R"({"jg":)" + std::to_string(hub.gameList(1).at(0).id) + "}");
    settle();
    // Frames from making friends and sitting down are marked as seen, so the first notices() holds
    // only what the mute caused.
    for (auto* c : {ali.get(), banu.get()}) c->seen = c->transport->frames.size();

    const int64_t at = sanction(2, id(*banu), 1);
    auto told = notices(*banu);
    ASSERT_EQ(told.size(), 1u) << "he learns it at once";
    EXPECT_EQ(told[0].first, "0");
    EXPECT_TRUE(sameMoment(told[0].second, at + kDay)) << told[0].second;

    const std::string aliId = std::to_string(id(*ali));
    banu->send(R"({"chat":"duyan var mı"})");
    banu->send(R"({"fchat":"selam","fid":)" + aliId + "}");
    settle();
    for (auto* c : {ali.get(), banu.get()}) {
        EXPECT_EQ(count(*c, "chat"), 0u) << "not even to himself";
        EXPECT_EQ(count(*c, "fc"), 0u);
    }
    // One for the table line and one for the friend line; the notice of the mute itself was used
    // up above.
    EXPECT_EQ(notices(*banu).size(), 2u) << "each line answered with the mute's date";

    // His next login reminds him.
    banu = again(*banu, "Banu");
    EXPECT_EQ(notices(*banu).size(), 1u);
    EXPECT_TRUE(getsIn(*banu)) << "a mute keeps nobody out";

    // The jump starts from now, which is no earlier than the mute's stamp, so a day and a second
    // lands past its end.
    hub.clock().advance(seconds(kDay + 1));
    banu->send(R"({"fchat":"şimdi","fid":)" + aliId + "}");
    settle();
    // Exactly one: the line sent while muted was dropped, not kept for delivery afterwards.
    EXPECT_EQ(count(*ali, "fc"), 1u) << "the mute ended by itself";
    EXPECT_TRUE(notices(*banu).empty());
}

TEST_F(Sanctions, BansAndSuspensionsKeepThePlayerOutUntilTheirDate) {
    struct Case {
        int action;
        const char* banType;
    };
    // The notice's kind is the action less two: 3 gives "1", 4 gives "2", 6 gives "4". Each case
    // has players of its own, as the clock and accounts carry over from one round to the next.
    for (const Case c : {Case{3, "1"}, Case{4, "2"}, Case{6, "4"}}) {
        SCOPED_TRACE(c.action);
        const std::string name = "Oyuncu" + std::to_string(c.action);
        auto friendOf = player("Dost" + std::to_string(c.action));
        auto p = player(name);
        makeFriends(*friendOf, *p);
        p->seen = p->transport->frames.size();
        // Marked after makeFriends, so the one "off" expected below can come only from the
        // sanction.
        friendOf->seen = friendOf->transport->frames.size();

        const int64_t at = sanction(c.action, id(*p), 2);
        const auto told = notices(*p);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, c.banType);
        EXPECT_TRUE(sameMoment(told[0].second, at + 2 * kDay));
        EXPECT_EQ(fresh(*friendOf, "off").size(), 1u) << "logged out at once";
        const size_t before = p->transport->frames.size();
        p->send(R"(["req"])");
        EXPECT_EQ(p->transport->frames.size(), before) << "his connection is logged in no more";

        p->session->closed();
        settle();
        auto back = login("device-" + name);
        EXPECT_FALSE(getsIn(*back));
        const auto atLogin = notices(*back);
        ASSERT_EQ(atLogin.size(), 1u);
        // Kind and date both match the first notice: the refused login repeats the stored end and
        // does not count two days anew.
        EXPECT_EQ(atLogin[0], told[0]);
        EXPECT_TRUE(fresh(*friendOf, "on").empty()) << "his friends never saw him come";
        back->session->closed();

        hub.clock().advance(seconds(2 * kDay + 1));
        auto later = login("device-" + name);
        EXPECT_TRUE(getsIn(*later)) << "the ban ended by itself";
        EXPECT_TRUE(notices(*later).empty());
    }
}

TEST_F(Sanctions, NoNewAccountFromABannedPlayersAddressForADay) {
    const std::string refusal =
        "Bu bağlantıdan şu anda yeni hesap açılamıyor. Lütfen daha sonra tekrar deneyin.";
    auto cem = player("Cem", "198.51.100.50");
    auto efe = player("Efe", "198.51.100.50");  // same address, not banned
    auto dan = player("Dan", "203.0.113.51");
    // Cem is offline when banned, so the hold on his address cannot depend on a live connection.
    cem->session->closed();
    settle();
    sanction(4, id(*cem), 30);
    auto evader = login("device-new", "198.51.100.50");
    ASSERT_NE(find(*evader, "toast"), std::string::npos);
    EXPECT_EQ(text(evader->frame(find(*evader, "toast")).at("toast")), refusal);
    // The refusal must leave no account behind, or the device would count as known and get in next
    // time.
    EXPECT_FALSE(db.findDeviceAccount("device-new").has_value());
    options.socialTokens["tok-new"] = {3000777, "Yeni"};
    // A social sign-up is a second way to a new account and has to meet the same hold.
    auto social = connect("198.51.100.50");
    social->send(R"({"token": "tok-new","uniq": "d", "chz": "c", "plat": 0})");
    EXPECT_FALSE(db.findSocialAccount(3000777).has_value());
    // Known accounts from there still log in, and new ones from elsewhere are made.
    EXPECT_NE(find(*again(*efe, "Efe"), "name"), std::string::npos);
    // The very device refused above gets in from another address: the hold lies on the address,
    // not on the device.
    EXPECT_NE(find(*login("device-new", "203.0.113.52"), "name"), std::string::npos);

    // Cem's ban still has 29 days to run; the hold on new accounts lasts a day whatever the ban's
    // length.
    hub.clock().advance(hours(24) + seconds(1));
    EXPECT_NE(find(*login("device-newer", "198.51.100.50"), "name"), std::string::npos)
        << "a day later";
    // A ban lifted at once holds nothing back.
    sanction(3, id(*dan), 5);
    admin(*sefa, "[7, " + std::to_string(id(*dan)) + ",0]");
    EXPECT_NE(find(*login("device-other", "203.0.113.51"), "name"), std::string::npos);
}

TEST_F(Sanctions, TheNewestBanCountsAndALiftEndsEverything) {
    auto p = player("Ali");
    p->session->closed();
    settle();
    sanction(3, id(*p), 30);
    sanction(6, id(*p), 1);
    // The 30-day ban would have 29 days left here, so getting in shows that the newest sanction
    // counts, not the longest.
    hub.clock().advance(seconds(kDay + 1));
    auto back = login("device-Ali");
    EXPECT_TRUE(getsIn(*back)) << "the day's suspension replaced the month's ban";
    back->session->closed();

    sanction(2, id(*p), 5);
    // Mute and ban are in force together, so the single lift below has two sanctions to end.
    sanction(4, id(*p), 5);
    sanction(7, id(*p), 0);
    EXPECT_TRUE(staffStore().inForce(id(*p), hub.clock().unixSeconds()).empty());
    auto lifted = login("device-Ali");
    EXPECT_TRUE(getsIn(*lifted));
    EXPECT_TRUE(notices(*lifted).empty()) << "no mute left to remind of";
}

TEST_F(Sanctions, AWarningIsShownOnceAtOnceOrAtTheNextLogin) {
    auto online = player("Ali");
    auto offline = player("Banu");
    offline->session->closed();
    settle();
    const int64_t at = sanction(5, id(*online), 7);
    sanction(5, id(*offline), 7);
    const auto told = notices(*online);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "3");
    // The 7 days given do not move the date: a warning carries `at`, not `at + 7 * kDay`.
    EXPECT_TRUE(sameMoment(told[0].second, at)) << "dated when it was given";
    online = again(*online, "Ali");
    EXPECT_TRUE(notices(*online).empty()) << "seen already";

    auto back = login("device-Banu");
    EXPECT_TRUE(getsIn(*back));
    // The warning waited for this first login; the login after it must find it used up.
    EXPECT_EQ(notices(*back).size(), 1u);
    back->session->closed();
    settle();
    EXPECT_TRUE(notices(*login("device-Banu")).empty());
}

}  // namespace
}  // namespace okey::server
