/*
 * Checks what one player can learn about another and what the server stores about him. "ps" asks
 * for a profile, "goz" for the four places of a table, and "report" files a complaint against the
 * profile viewed last, which is why the tests view before they report. Answers are read from the
 * asking client's frames, complaints straight from the store on the same database. Moments are
 * compared with the hub's clock, which the tests move by hand.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "server/store/complaint_store.h"
#include "tests/server/social_fixture.h"

// Player profiles: the statistics a hand's end keeps, who sits at a table, mutes and reports.
namespace okey::server {
namespace {

using namespace testing_support;
namespace json = boost::json;

// Builds the expected text apart from the server's own formatter. The moment is shifted by three
// hours and printed as UTC, so the time zone of the machine plays no part: 0 gives
// 1970-01-01T03:00:00+03:00.
std::string turkeyTimeOf(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds + 3 * 3600);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+03:00", &tm);
    return text;
}

class SocialProfile : public ::testing::Test, public SocialFixture {
  protected:
    // The newest "ps" reply `c` received.
    static json::object stats(const Client& c) {
        // Returns the whole frame, since "sv." and "lastseen" stand beside "ps" and not inside it.
        // Without a reply the object is empty.
        const auto replies = frames(c, "ps");
        if (replies.empty()) return {};
        return replies.back();
    }
};

TEST_F(SocialProfile, AHandsEndKeepsWinsLossesTheBiggestWinAndChipCount) {
    // Set before anyone sits down, because the hand must be dealt from this stack for Ali to win
    // it.
    options.dealTiles = kFinishedFirstRack;
    auto ali = player("Ali");
    auto banu = player("Banu");
    ASSERT_TRUE(winStackedHand(*ali, *banu));

    view(*banu, *ali);
    auto reply = stats(*banu);
    ASSERT_FALSE(reply.empty());
    const auto& a = reply.at("ps").as_object();
    EXPECT_EQ(a.at("win"), 1);
    EXPECT_EQ(a.at("lost"), 0);
    EXPECT_EQ(a.at("maxwin"), "400") << "the pot of four stakes";
    // Ali pays a stake of 100 and takes the pot of 400: 10000 - 100 + 400 = 10300.
    EXPECT_EQ(a.at("maxchip"), "10300");
    EXPECT_EQ(text(a.at("id")), std::to_string(id(*ali)));
    EXPECT_EQ(reply.at("sv."), "Sıra: 1");

    // Online he is seen now; offline, when his connection closed.
    {
        // The clock is read on both sides of the request, as a second may tick in between; either
        // reading is accepted.
        const int64_t before = hub.clock().unixSeconds();
        view(*banu, *ali);
        const std::string seen(stats(*banu).at("lastseen").as_string());
        const int64_t after = hub.clock().unixSeconds();
        EXPECT_TRUE(seen == turkeyTimeOf(before) || seen == turkeyTimeOf(after)) << seen;
        EXPECT_TRUE(std::regex_match(seen, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\+03:00)")));
    }

    view(*ali, *banu);
    reply = stats(*ali);
    const auto& b = reply.at("ps").as_object();
    EXPECT_EQ(b.at("win"), 0);
    EXPECT_EQ(b.at("lost"), 1);
    EXPECT_EQ(b.at("maxwin"), "0");
    EXPECT_EQ(b.at("maxchip"), "10000") << "what he held before he lost";
    EXPECT_EQ(reply.at("sv."), "Sıra: 2");

    // Here the readings enclose the closing of the connection, the moment the profile has to show
    // from now on.
    const int64_t before = hub.clock().unixSeconds();
    banu->session->closed();
    const int64_t after = hub.clock().unixSeconds();
    settle();
    // After 50 hours a reply built from the current time would be far off, so the check below
    // proves that the closing time was kept.
    hub.clock().advance(std::chrono::hours(50));
    view(*ali, *banu);
    const std::string seen(stats(*ali).at("lastseen").as_string());
    EXPECT_TRUE(seen == turkeyTimeOf(before) || seen == turkeyTimeOf(after)) << seen;

    // A bot's profile offers nothing to do with him.
    const auto seats = frames(*ali, "oyuncu").back().at("oyuncu").as_array();
    // Counted before the request, because the earlier views may have left "com" frames of their
    // own; an equal count afterwards means this one brought none.
    const size_t coms = count(*ali, "com");
    ali->send(R"({"ps":)" + text(seats.at(2).at("pid")) + "}");
    settle();
    EXPECT_EQ(stats(*ali).at("sv."), "");
    EXPECT_EQ(count(*ali, "com"), coms);

    // A player who does not exist gets no answer.
    const size_t replies = count(*ali, "ps");
    ali->send(R"({"ps":987654})");
    settle();
    EXPECT_EQ(count(*ali, "ps"), replies);
}

TEST_F(SocialProfile, ATablesPlayersBoxListsItsFourSeats) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    ali->send(R"({"cr":[{ "ucret":50, "gostergeli":0, "seri":0, "dual":1 }]})");
    // "dual":1 opens a table for two, so two taken seats mean it is full.
    ASSERT_TRUE(runUntil([&] { return seatedCount(*ali) == 2; }));
    // Banu asks about the table without joining it.
    banu->send(R"({"goz":)" + std::to_string(hub.gameList(1).at(0).id) + "}");
    settle();
    const auto box = frames(*banu, "goz");
    ASSERT_EQ(box.size(), 1u);
    const auto& places = box[0].at("goz").as_array();
    // The box keeps four places even for two players; unused ones have an empty name.
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].at("name"), "Ali");
    EXPECT_EQ(text(places[0].at("pid")), std::to_string(id(*ali)));
    EXPECT_EQ(places[0].at("score"), "10000");
    EXPECT_EQ(places[1].at("name"), "") << "a two-player table uses seats 1 and 3";
    EXPECT_NE(places[2].at("name"), "");
    EXPECT_EQ(places[3].at("name"), "");
    banu->send(R"({"goz":4242})");
    settle();
    EXPECT_EQ(count(*banu, "goz"), 1u) << "no such table, no box";
}

TEST_F(SocialProfile, ReportsAreStoredThreeAnHourPerReporter) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    ComplaintStore complaints(db);
    // Sent before any profile was viewed, so the report has no target. The next one follows a view
    // of himself and is dropped as well.
    ali->send(R"({"report":"önce bak"})");
    settle();
    view(*ali, *ali);
    ali->send(R"({"report":"kendim"})");
    settle();
    EXPECT_TRUE(complaints.recent(10).empty()) << "nobody viewed, or himself";

    view(*ali, *banu);
    const int64_t at = hub.clock().unixSeconds();
    // Four reports go out at once: three are stored, and the fourth is answered with the toast.
    for (int i = 1; i <= 4; ++i)
        ali->send(R"({"report":"hile yapıyor )" + std::to_string(i) + "\"}");
    settle();
    auto filed = complaints.recent(10);
    ASSERT_EQ(filed.size(), 3u);
    // The store gives the newest first, so back() is report 1.
    EXPECT_EQ(filed.back().text, "hile yapıyor 1");
    EXPECT_EQ(filed.back().reporter, id(*ali));
    EXPECT_EQ(filed.back().reported, id(*banu));
    EXPECT_GE(filed.back().at, at);
    EXPECT_LE(filed.back().at, at + 1);
    EXPECT_EQ(frames(*ali, "toast").back().at("toast"),
              "Bir saatte en fazla 3 şikâyet gönderebilirsin.");
    // At 59 minutes the three reports still count. One minute later they are an hour old and the
    // next is stored, so the refused tries in between did not prolong the wait.
    hub.clock().advance(std::chrono::minutes(59));
    ali->send(R"({"report":"yine"})");
    settle();
    EXPECT_EQ(complaints.recent(10).size(), 3u);
    hub.clock().advance(std::chrono::minutes(1));
    ali->send(R"({"report":"bir saat sonra"})");
    settle();
    EXPECT_EQ(complaints.recent(10).front().text, "bir saat sonra");
}

}  // namespace
}  // namespace okey::server
