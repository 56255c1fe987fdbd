/*
 * Drives the leaderboards through a running hub: chips move straight in the store, a player's
 * connection asks for a board, and the newest answer is read back out of the frames it received.
 * Hands are either written directly with playHand or played out at a table. The server's clock is
 * moved by hand, so the change of week can be crossed within one test. Bots are given far more
 * chips, or enough hands, to rank high, so a board that failed to leave them out would show it.
 */
#include "server/rankings/rankings.h"

#include <gtest/gtest.h>

#include <chrono>

#include "server/rankings/week.h"
#include "tests/server/social_fixture.h"

// The three leaderboards: all-time chips, this week's winnings with last week's winner, and
// hands played; and the statistics a leaderboard row opens.
namespace okey::server {
namespace {

using namespace testing_support;
namespace json = boost::json;

TEST(WeekStart, IsMondayMidnightInTurkey) {
    constexpr int64_t monday = 1714942800;  // 2024-05-06 00:00 +03:00
    constexpr int64_t week = 7 * 24 * 3600;
    // The cases sit on both sides of each boundary, where an error of one second or of the
    // three-hour offset would give another week. The last two lie in the week of Monday 29
    // December 1969: Thursday's midnight at -10800 less three days of 86400 seconds is -270000, so
    // times before 1970 must also go back to the Monday before them.
    const struct {
        const char* moment;
        int64_t at;
        int64_t weekStart;
    } cases[] = {
        {"Monday 00:00", monday, monday},
        {"Sunday 23:59:59 before", monday - 1, monday - week},
        {"Monday 02:59:59, still Sunday in UTC", monday + 3 * 3600 - 1, monday},
        {"Wednesday noon", 1715158800, monday},
        {"Sunday 23:59:59 after", monday + week - 1, monday},
        {"the next Monday 00:00", monday + week, monday + week},
        {"1 January 1970 00:00, a Thursday", -10800, -270000},
        {"31 December 1969 noon", -54000, -270000},
    };
    for (const auto& c : cases) EXPECT_EQ(weekStartOf(c.at), c.weekStart) << c.moment;
}

class Leaderboards : public ::testing::Test, public SocialFixture {
  protected:
    // The newest frame with `key` that `c` received.
    static json::object newest(const Client& c, const char* key) {
        const auto all = frames(c, key);
        // With no such frame the object is empty, and reading the key from it with at() throws, so
        // an unanswered request fails the test instead of reading past the end of the list.
        return all.empty() ? json::object{} : all.back();
    }

    json::array board(Client& c, const char* request, const char* key) {
        c.send(std::string(R"([")") + request + R"("])");
        settle();  // the answer follows the commit of what was queued before the request
        return newest(c, key).at(key).as_array();
    }

    static std::vector<std::string> names(const json::array& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.emplace_back(r.at("name").as_string());
        return out;
    }

    // A hand of the store between two players, `winner` taking both stakes.
    void playHand(int64_t winner, int64_t loser, int64_t stake) {
        // Both stakes are paid in when the hand opens and the winner takes them together, so he
        // ends up by one stake and the loser down by one: with a stake of 500, +500 and -500. The
        // rankings hear of the hand only after it is settled.
        const int64_t hand = db.openHand(0, {{winner, stake}, {loser, stake}});
        db.settleHand(hand, {{winner, 2 * stake, "win"}}, {}, {winner, loser}, winner);
        hub.rankings().handSettled(hand);
        db.flush();  // the boards read beside the writer: what is in the file
    }

    // Moves the server's clock to `secondsAfter` the start of the coming week.
    void intoNextWeek(int64_t secondsAfter) {
        const int64_t now = hub.clock().unixSeconds();
        // The coming Monday is later than now even when now is itself a Monday midnight. A
        // negative secondsAfter lands before that Monday, and must not reach back past the present
        // moment.
        const int64_t next = weekStartOf(now) + kWeekSeconds;
        hub.clock().advance(std::chrono::seconds(next - now + secondsAfter));
    }
};

TEST_F(Leaderboards, TheChipsBoardListsTheBest31PlayersAndNoBot) {
    auto viewer = player("Bakan");
    // With this many chips the bot would be first if it were counted.
    db.createBot("Robot", 5000000);
    std::vector<int64_t> ids;
    for (int i = 0; i < 40; ++i) {
        const Account a = db.createDeviceAccount("rich-" + std::to_string(i));
        db.grant(a.id, 1000 * i, "bonus");
        ids.push_back(a.id);
    }
    const Account twin = db.createDeviceAccount("rich-twin");
    db.grant(twin.id, 1000 * 39, "bonus");  // as much as the richest, but a newer account

    const auto rows = board(*viewer, "leaders", "leaders");
    ASSERT_EQ(rows.size(), 31u);
    const auto richest = db.account(ids[39]);
    EXPECT_EQ(text(rows[0].at("name")), richest->name);
    EXPECT_EQ(text(rows[0].at("playerid")), std::to_string(richest->id));
    EXPECT_EQ(text(rows[0].at("uid")), std::to_string(richest->uid()));
    EXPECT_EQ(rows[0].at("score"), "49000");
    EXPECT_EQ(text(rows[1].at("playerid")), std::to_string(twin.id));
    // The twin takes row 1 and pushes the others down by one: row 2 is ids[38] and the last, row
    // 30, is ids[10] with 20000 chips. The viewer, with his 10000, stays off the board.
    for (size_t i = 2; i < rows.size(); ++i) {
        EXPECT_EQ(text(rows[i].at("playerid")), std::to_string(ids[40 - i]));
    }
    for (const auto& name : names(rows)) EXPECT_NE(name, "Robot");
}

TEST_F(Leaderboards, TheExperienceBoardCountsHandsPlayedWithTheirTotal) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    auto cem = player("Cem");
    const Account robot = db.createBot("Robot", 5000000);
    // Won and lost hands count alike: Cem has 1 + 9 = 10, Ali 3 + 1 = 4 and Banu 3. The bot's nine
    // hands would put it second.
    for (int i = 0; i < 3; ++i) playHand(id(*ali), id(*banu), 10);
    playHand(id(*cem), id(*ali), 10);
    for (int i = 0; i < 9; ++i) playHand(robot.id, id(*cem), 10);

    const auto rows = board(*ali, "tecrube", "tecrube");
    ASSERT_EQ(names(rows), (std::vector<std::string>{"Cem", "Ali", "Banu"}))
        << "nobody who never played; no bot";
    EXPECT_EQ(rows[0].at("total"), "10");
    EXPECT_EQ(rows[1].at("total"), "4");
    EXPECT_EQ(rows[2].at("total"), "3");
    // The score is the chips held now; the hands that decide the order are in total.
    EXPECT_EQ(text(rows[0].at("score")), std::to_string(db.balance(id(*cem))));
    EXPECT_EQ(text(rows[0].at("playerid")), std::to_string(id(*cem)));
}

TEST_F(Leaderboards, TheWeeklyBoardStartsAgainOnMondayInTurkeyAndNamesLastWeeksWinner) {
    auto ali = player("Ali");
    auto banu = player("Banu");
    auto cem = player("Cem");
    const Account robot = db.createBot("Robot", 5000000);
    // Going to Monday 01:00 first makes the next step a move forward whatever time the clock began
    // at; in the last ten minutes of a Sunday the second call alone would turn it back.
    intoNextWeek(3600);
    intoNextWeek(-10 * 60);  // Sunday 23:50

    // Ali has 500 - 100, Banu -500 + 200 - 300 and Cem -200 + 300. The bot's +100 would tie with
    // Cem's.
    playHand(id(*ali), id(*banu), 500);
    playHand(id(*banu), id(*cem), 200);
    playHand(robot.id, id(*ali), 100);
    playHand(id(*cem), id(*banu), 300);
    // Ali +400, Banu -600, Cem +100, and the bot is not counted.
    auto weekly = board(*cem, "weekly", "weekly");
    ASSERT_EQ(names(weekly), (std::vector<std::string>{"Ali", "Cem"}))
        << "those who won more than they lost";
    EXPECT_EQ(weekly[0].at("weeklystart"), "400");
    EXPECT_EQ(text(weekly[0].at("score")), std::to_string(db.balance(id(*ali))));
    EXPECT_EQ(weekly[1].at("weeklystart"), "100");
    auto lastWeek = newest(*cem, "weekly").at("lastweek").as_object();
    EXPECT_EQ(lastWeek.at("name"), "") << "nobody won last week";
    EXPECT_EQ(lastWeek.at("uid"), "0");
    EXPECT_EQ(lastWeek.at("playerid"), "");

    hub.clock().advance(std::chrono::minutes(20));  // Monday 00:10
    EXPECT_TRUE(board(*cem, "weekly", "weekly").empty());
    lastWeek = newest(*cem, "weekly").at("lastweek").as_object();
    EXPECT_EQ(lastWeek.at("name"), "Ali");
    EXPECT_EQ(text(lastWeek.at("playerid")), std::to_string(id(*ali)));
    EXPECT_EQ(lastWeek.at("weeklystart"), "400");

    // A win in the new week fills the current board and leaves last week's winner as he was.
    playHand(id(*banu), id(*ali), 50);
    weekly = board(*cem, "weekly", "weekly");
    ASSERT_EQ(names(weekly), std::vector<std::string>{"Banu"});
    EXPECT_EQ(weekly[0].at("weeklystart"), "50");
    EXPECT_EQ(newest(*cem, "weekly").at("lastweek").at("name"), "Ali");

    intoNextWeek(60);
    EXPECT_EQ(board(*cem, "weekly", "weekly").size(), 0u);
    EXPECT_EQ(newest(*cem, "weekly").at("lastweek").at("name"), "Banu");
}

// A hand at a table counts on every board once it is settled.
TEST_F(Leaderboards, AHandAtATableReachesTheBoards) {
    options.dealTiles = kFinishedFirstRack;
    auto ali = player("Ali");
    auto banu = player("Banu");
    ASSERT_TRUE(winStackedHand(*ali, *banu));

    const auto leaders = board(*banu, "leaders", "leaders");
    ASSERT_EQ(names(leaders), (std::vector<std::string>{"Ali", "Banu"}));
    // Each seat stakes 100: Ali has 10000 - 100 + 400, Banu 10000 - 100.
    EXPECT_EQ(leaders[0].at("score"), "10300");
    EXPECT_EQ(leaders[1].at("score"), "9900");
    const auto weekly = board(*banu, "weekly", "weekly");
    ASSERT_EQ(names(weekly), std::vector<std::string>{"Ali"});
    EXPECT_EQ(weekly[0].at("weeklystart"), "300") << "the pot of four stakes less his own";
    const auto experience = board(*banu, "tecrube", "tecrube");
    ASSERT_EQ(names(experience), (std::vector<std::string>{"Ali", "Banu"}));
    EXPECT_EQ(experience[1].at("total"), "1");
}

// A row's statistics are a profile's: the same answer, and the row's player is the one the
// profile buttons act on.
TEST_F(Leaderboards, ARowOpensThePlayersStatisticsLikeAProfile) {
    auto ali = player("Ali");
    for (const char* request : {"pl", "pw", "pt"}) {
        SCOPED_TRACE(request);
        // A new player for each request, so the id in the answer can't be left over from the round
        // before.
        auto other = player(std::string("Oyuncu-") + request);
        const size_t replies = count(*ali, "ps");
        ali->send(std::string("{\"") + request + "\":" + std::to_string(id(*other)) + "}");
        settle();
        ASSERT_EQ(count(*ali, "ps"), replies + 1);
        const auto stats = frames(*ali, "ps").back();
        EXPECT_EQ(text(stats.at("ps").at("id")), std::to_string(id(*other)));
        EXPECT_NE(findCom(*ali, "co", ali->seen), std::string::npos);
        // This request carries no player id, so it depends on the statistics opened just before
        // it.
        ali->send(R"(["sus"])");
        settle();
        EXPECT_NE(findCom(*ali, "sus", ali->seen), std::string::npos) << "muted the row's player";
        // The next round searches from here, and so can't take this round's answers for its own.
        ali->seen = ali->transport->frames.size();

        // A value that is no number and an id that no account has; the count must stay where the
        // valid request left it.
        ali->send(std::string("{\"") + request + "\":\"biri\"}");
        ali->send(std::string("{\"") + request + "\":424242}");
        settle();
        EXPECT_EQ(count(*ali, "ps"), replies + 1) << "no such player, no answer";
    }
}

}  // namespace
}  // namespace okey::server
