/*
 * Sends the panel's "admin" requests as staff and as ordinary players, and checks the frames that
 * come back, the sanctions in the store and the audit trail. A request is a bare value such as 1,
 * 2 or "b", or an array of action, player id and, for some actions, a number of days. The
 * fixture's admin() settles and returns the frames that came after the request, so the tests need
 * not skip older ones. Whoever is to be staff must be on the lists in the options before he logs
 * in. The last test needs no hub and loads those lists from settings and flags.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "server/config/options.h"
#include "server/protocol/wire.h"
#include "tests/server/staff_fixture.h"

// The staff panel as the server answers it: who is staff, what a player who is not gets
// (nothing), the figures, the complaints, look-ups and the refusals of bad forms.
namespace okey::server {
namespace {

using namespace testing_support;
namespace json = boost::json;

class StaffPanel : public ::testing::Test, public StaffFixture {
  protected:
    // The token is entered in the options before the login frame goes out, because the server
    // learns from there which social id and name it stands for. The device is a parameter so that
    // a test can let two accounts share one.
    std::unique_ptr<Client> socialPlayer(const std::string& token, uint64_t socialId,
                                         const std::string& name, const std::string& device) {
        options.socialTokens[token] = SocialIdentity{socialId, name};
        auto c = connect();
        c->send(R"({"token": ")" + token + R"(","uniq": ")" + device +
                R"x(", "chz": "test (OS)", "plat": 1})x");
        settle();
        return c;
    }

    // A moment the server wrote while the test read the clock as `at` (a second may tick).
    static bool sameMoment(const json::value& text, int64_t at) {
        // Accepts `at` and the second after it, but no earlier one. So `at` must be read before
        // the server writes the moment; a test that reads the clock afterwards takes one second
        // off.
        return text == json::value(wire::turkeyTime(at)) ||
               text == json::value(wire::turkeyTime(at + 1));
    }

    // Without a toast the result is an empty string, which matches none of the expected notices,
    // so a missing notice fails the comparison.
    static std::string toastOf(const std::vector<json::object>& answers) {
        const auto t = answer(answers, "toast");
        return t.empty() ? std::string() : std::string(t.at("toast").as_string());
    }
};

TEST_F(StaffPanel, OnlyAccountsOnTheStaffListsHearTheyAreStaff) {
    auto sefa = staffMember("Sefa");
    // Listed before Ece logs in, since the login is when she is told.
    options.staffSocialIds.insert(3000555);
    auto ece = socialPlayer("tok-ece", 3000555, "Ece", "device-ece");
    auto ali = player("Ali");
    EXPECT_EQ(count(*sefa, "com", "adm"), 1u) << "listed by player id";
    EXPECT_EQ(count(*ece, "com", "adm"), 1u) << "listed by social id";
    EXPECT_EQ(count(*ali, "com", "adm"), 0u);
}

TEST_F(StaffPanel, APlayerNotOnTheListGetsNothingForAnyAdminRequestAndTheAttemptIsLogged) {
    auto sefa = staffMember("Sefa");
    auto ali = player("Ali");
    auto banu = player("Banu");
    const std::string b = std::to_string(id(*banu));
    // Twelve requests: the bare values, actions 0 to 7 aimed at Banu, and an unknown word. The day
    // counts are valid, so nothing but Ali's standing can stop them.
    const std::vector<std::string> requests = {"1",
                                               "2",
                                               R"("b")",
                                               "[0, " + b + "]",
                                               "[1, " + b + "]",
                                               "[2, " + b + ",3]",
                                               "[3, " + b + ",3]",
                                               "[4, " + b + ",3]",
                                               "[5, " + b + ",3]",
                                               "[6, " + b + ",3]",
                                               "[7, " + b + ",1]",
                                               R"("başka")"};
    ::testing::internal::CaptureStderr();
    for (const auto& body : requests) EXPECT_TRUE(admin(*ali, body).empty()) << body;
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::string line = "from player " + std::to_string(id(*ali)) + ", who is not staff";
    size_t lines = 0;
    // Counts how often the line occurs; searching on from at + 1 keeps the same hit from being
    // found twice. The line holds Ali's id, so other log output does not count.
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, requests.size()) << log;
    EXPECT_NE(log.find("(action 2)"), std::string::npos) << "what was asked, for whoever reads";

    // Banu was the target, so three places must be untouched: his sanctions, the audit trail and
    // his own connection. An attempt by someone who is not staff goes to the log and not to the
    // trail.
    EXPECT_TRUE(staffStore().inForce(id(*banu), hub.clock().unixSeconds()).empty());
    EXPECT_TRUE(staffStore().recentActions(10).empty()) << "nothing was done";
    EXPECT_EQ(count(*banu, "bantype"), 0u);

    // A flood gets a few lines an hour, not one per frame.
    ::testing::internal::CaptureStderr();
    // The clock stands still meanwhile, so these fall in the same hour as the twelve above.
    for (int i = 0; i < 50; ++i) admin(*ali, "1");
    const std::string flood = ::testing::internal::GetCapturedStderr();
    size_t more = 0;
    for (size_t at = flood.find(line); at != std::string::npos; at = flood.find(line, at + 1)) {
        ++more;
    }
    // Twelve lines are used up already, so 8 of the 50 requests are still logged: 12 + 8 = 20.
    EXPECT_EQ(lines + more, 20u);
}

TEST_F(StaffPanel, FiguresCountSocialAndDevicePlayersTheWaitingComplaintsAndTheLastLogins) {
    auto sefa = staffMember("Sefa");
    auto ali = player("Ali");
    auto ece = socialPlayer("tok-ece", 3000777, "Ece", "device-ece");
    // The report below goes against the profile viewed last, so Ali must look at Ece first.
    view(*ali, *ece);
    ali->send(R"({"report":"küfür etti"})");
    settle();

    auto answers = admin(*sefa, "1");
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_TRUE(answers[0].contains("admin")) << "its own frame: the client reads one of the two";
    const auto& figures = answers[0].at("admin").as_array().at(0).as_object();
    // Ece came with a social token and counts under "face"; Sefa and Ali are device accounts and
    // count under "dev". The numbers are sent as strings.
    EXPECT_EQ(figures.at("face"), "1");
    EXPECT_EQ(figures.at("dev"), "2");
    EXPECT_EQ(figures.at("rep"), "1");
    EXPECT_FALSE(figures.at("info").as_string().empty());
    ASSERT_TRUE(answers[1].contains("last10"));
    const auto& last = answers[1].at("last10").as_array();
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0].at("name"), "Ece") << "the newest first";
    // For Ece "uid" is her social id, while "playerid" is her account's id here.
    EXPECT_EQ(last[0].at("uid"), "3000777");
    EXPECT_EQ(text(last[0].at("playerid")), std::to_string(id(*ece)));
    EXPECT_EQ(last[0].at("score"), "10000");
    EXPECT_EQ(last[1].at("name"), "Ali");
    EXPECT_EQ(last[2].at("name"), "Sefa");

    // A player logging in again moves up once; one who left is no longer counted.
    ali = again(*ali, "Ali");
    // Ali's new login replaces his old one, so "dev" stays at 2 (Ali and Sefa), while "face" falls
    // to 0.
    ece->session->closed();
    settle();
    answers = admin(*sefa, "1");
    EXPECT_EQ(answers[0].at("admin").as_array()[0].at("face"), "0");
    EXPECT_EQ(answers[0].at("admin").as_array()[0].at("dev"), "2");
    const auto& again = answers[1].at("last10").as_array();
    // Still three rows: Ali moved to the top without leaving a second row behind, and Ece stays
    // listed although she is offline.
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0].at("name"), "Ali");
    EXPECT_EQ(again[1].at("name"), "Ece");
}

TEST_F(StaffPanel, WaitingComplaintsAreListedNewestFirstOnceAndThenCountAsRead) {
    auto sefa = staffMember("Sefa");
    auto ali = player("Ali");
    auto banu = player("Banu");
    // Read before the report is sent, as sameMoment() needs it.
    const int64_t first = hub.clock().unixSeconds();
    view(*ali, *banu);
    ali->send(R"({"report":"küfür etti"})");
    settle();
    // Puts five minutes between the two reports, so their order does not hang on one and the same
    // second.
    hub.clock().advance(std::chrono::minutes(5));
    view(*banu, *ali);
    banu->send(R"({"report":"hile \"yapıyor\""})");
    settle();

    const auto answers = admin(*sefa, "2");
    const auto listed = answer(answers, "sikayetler").at("sikayetler").as_array();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(text(listed[0].at("source")), std::to_string(id(*banu)));
    EXPECT_EQ(text(listed[0].at("target")), std::to_string(id(*ali)));
    // The quotation marks must survive the way through the request, the store and the answer
    // unchanged.
    EXPECT_EQ(listed[0].at("mtext"), "hile \"yapıyor\"");
    EXPECT_EQ(listed[1].at("mtext"), "küfür etti");
    const std::string created(listed[1].at("created").as_string());
    EXPECT_TRUE(std::regex_match(created, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\+03:00)")))
        << created;
    EXPECT_TRUE(sameMoment(listed[1].at("created"), first)) << created;
    // The listing is followed by fresh figures in the same round of answers, and those two
    // complaints no longer count as waiting.
    EXPECT_EQ(answer(answers, "admin").at("admin").as_array()[0].at("rep"), "0")
        << "the button's count follows";

    // The second time the list is there but empty: reading the complaints took them off it.
    EXPECT_TRUE(answer(admin(*sefa, "2"), "sikayetler").at("sikayetler").as_array().empty());
    hub.clock().advance(std::chrono::minutes(5));
    ali->send(R"({"report":"yine"})");
    settle();
    // One, not three: complaints that were read stay out of the count when a new one comes in.
    EXPECT_EQ(answer(admin(*sefa, "1"), "admin").at("admin").as_array()[0].at("rep"), "1");
}

TEST_F(StaffPanel, TotalsComeWithTheFiguresAndAnEmptyPurchasesList) {
    auto sefa = staffMember("Sefa");
    // Blanks around a JSON value mean nothing, so this is the same request as a plain "b".
    const auto answers = admin(*sefa, R"( "b" )");
    EXPECT_FALSE(answer(answers, "admin").empty());
    // The key must be present with an empty array; a missing key would make at() throw.
    EXPECT_EQ(answer(answers, "last10buy").at("last10buy"), json::array{});
}

TEST_F(StaffPanel, ALookUpShowsTheRecordOnlineTimeBonusAndSanction) {
    auto sefa = staffMember("Sefa");
    // Clear of midnight, so the minutes below fall in one day.
    if (toMidnight() < 3600) hub.clock().advance(std::chrono::seconds(toMidnight() + 60));
    // The store writes when an account was made by the system's clock.
    const int64_t registered = std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
    // The account is created here, after `registered` was read, so the stored moment is that
    // second or the next.
    auto ali = player("Ali");
    // Adds three wins without paying out chips: the score stays at 10000 and "maxwin" at 0.
    giveWins(*ali, 3);
    hub.clock().advance(std::chrono::seconds(125));
    auto r = lookUp(*sefa, id(*ali));
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.at("name"), "Ali");
    EXPECT_EQ(text(r.at("uid")), std::to_string(id(*ali)));
    EXPECT_EQ(r.at("score"), "10000");
    EXPECT_EQ(
        r.at("stats"),
        (json::object{
            {"win", "3"}, {"lost", "0"}, {"left", "0"}, {"maxchip", "10000"}, {"maxwin", "0"}}));
    EXPECT_TRUE(sameMoment(r.at("registered"), registered)) << r.at("registered");
    // The clock is read after the look-up here, hence the one second taken off.
    EXPECT_TRUE(sameMoment(r.at("lastseen"), hub.clock().unixSeconds() - 1)) << "online: now";
    // He is still connected, so the running session has to be counted up to the look-up; one
    // second of slack covers a tick.
    EXPECT_NEAR(number(r.at("dailyonline")), 125, 1);
    EXPECT_NEAR(number(r.at("totalonline")), 125, 1);
    EXPECT_EQ(r.at("coupon"), "True") << "not taken: the client prints kullanmadı";
    EXPECT_EQ(r.at("bandate"), "");
    EXPECT_EQ(r.at("bantype"), "");

    // Taking the bonus is what turns "coupon" to "False" in the next look-up.
    ali->send(R"(["bonus"])");
    // Read just before the connection closes: this is the "lastseen" that later look-ups must
    // show.
    const int64_t left = hub.clock().unixSeconds();
    ali->session->closed();
    settle();
    // Fifty seconds offline must add nothing. If they were counted, the total would be near 175
    // instead of 125.
    hub.clock().advance(std::chrono::seconds(50));
    r = lookUp(*sefa, id(*ali));
    EXPECT_EQ(r.at("coupon"), "False");
    EXPECT_TRUE(sameMoment(r.at("lastseen"), left));
    const int64_t total = number(r.at("totalonline"));
    EXPECT_NEAR(total, 125, 1) << "the time online, not the time since";

    // Goes ten seconds past Turkey's midnight: the day's online time restarts at 0 and the bonus
    // can be taken again, while the total is carried over.
    hub.clock().advance(std::chrono::seconds(toMidnight() + 10));
    r = lookUp(*sefa, id(*ali));
    EXPECT_EQ(r.at("dailyonline"), "0") << "a new day";
    EXPECT_EQ(number(r.at("totalonline")), total);
    EXPECT_EQ(r.at("coupon"), "True");

    const int64_t at = hub.clock().unixSeconds();
    // Action 2 with three days: the sanction must end 3 * 86400 = 259200 seconds after `at`.
    admin(*sefa, "[2, " + std::to_string(id(*ali)) + ",3]");
    r = lookUp(*sefa, id(*ali));
    EXPECT_EQ(r.at("bantype"), "0");
    EXPECT_TRUE(sameMoment(r.at("bandate"), at + 3 * 86400));
}

TEST_F(StaffPanel, SamePersonListsAccountsFromOneDeviceOrAddressAndTheFriends) {
    auto sefa = staffMember("Sefa");
    auto ali = login("device-shared", "198.51.100.40");
    auto ece = socialPlayer("tok-ece", 3000321, "Ece", "device-shared");  // from 192.0.2.1
    auto efe = player("Efe", "198.51.100.40");                            // another device
    auto cem = player("Cem", "203.0.113.41");
    auto dan = player("Dan", "203.0.113.42");
    makeFriends(*ali, *cem);
    const auto answers = admin(*sefa, "[1, " + std::to_string(id(*ali)) + "]");
    // The order of the three frames is fixed: the record, then "userdip", then "userfc".
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_TRUE(answers[0].contains("userq")) << "the record the two lists follow";
    // Ece shares the device but not the address, Efe the address but not the device, so either is
    // enough. Cem is a friend with neither in common and belongs in the friends' list alone.
    EXPECT_EQ(answers[1].at("userdip"),
              (json::array{json::object{{"playerid", std::to_string(id(*ece))}, {"name", "Ece"}},
                           json::object{{"playerid", std::to_string(id(*efe))}, {"name", "Efe"}}}));
    EXPECT_EQ(answers[2].at("userfc"),
              (json::array{json::object{{"target", std::to_string(id(*cem))}}}));
    // Dan shares nothing with anyone, and his list must come as an empty array, not be left out.
    EXPECT_EQ(
        answer(admin(*sefa, "[1, " + std::to_string(id(*dan)) + "]"), "userdip").at("userdip"),
        json::array{});
}

TEST_F(StaffPanel, BadIdsAndDayCountsAreRefusedWithANoticeAndNeverUsed) {
    auto sefa = staffMember("Sefa");
    auto banu = player("Banu");
    const std::string b = std::to_string(id(*banu));
    const std::string badId = "Oyuncu numarası bir tam sayı olmalı.";
    const std::string noOne = "Bu numarada bir oyuncu yok.";
    const std::string badDays = "Gün sayısı 1 ile 3650 arasında bir tam sayı olmalı.";
    // Fifteen bad forms. The first five have an id that is text, a fraction, negative, zero or too
    // large, the next two an id nobody has, and the rest a wrong day count, or none at all. 1e300
    // is valid JSON but fits no integer type, so the range must be checked before any conversion.
    // Action 7 is refused with -1 here but takes 0 in the audit trail test.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"([0, "12a"])", badId},
        {"[0, 1.5]", badId},
        {"[0, -3]", badId},
        {"[0, 0]", badId},
        {"[2, 1e300,3]", badId},
        {"[0, 99999]", noOne},
        {"[2, 99999,3]", noOne},
        {"[2, " + b + "]", badDays},
        {"[2, " + b + ",0]", badDays},
        {"[3, " + b + ",-1]", badDays},
        {"[4, " + b + ",3651]", badDays},
        {"[5, " + b + ",1.5]", badDays},
        {"[6, " + b + R"(,"iki"])", badDays},
        {"[6, " + b + ",1e300]", badDays},
        {"[7, " + b + ",-1]", badDays},
    };
    for (const auto& [body, notice] : cases) {
        EXPECT_EQ(toastOf(admin(*sefa, body)), notice) << body;
    }
    EXPECT_TRUE(staffStore().inForce(id(*banu), hub.clock().unixSeconds()).empty());
    EXPECT_EQ(count(*banu, "bantype"), 0u);
    const auto trail = staffStore().recentActions(100);
    // The limit of 100 lies well above the 15 cases, so the sizes match exactly when each refusal
    // left one entry.
    ASSERT_EQ(trail.size(), cases.size()) << "each refusal is on the record";
    // rfind with position 0 tests whether the text starts with "refused".
    for (const auto& a : trail) EXPECT_EQ(a.outcome.rfind("refused", 0), 0u) << a.outcome;

    // Forms the panel never sends are dropped.
    for (const char* body : {"[9, 1]", "[]", "[0]", "[0, 1, 2, 3]", "3"}) {
        // Unlike a bad id or day count, an unknown action or a wrong number of elements gets no
        // notice, just silence.
        EXPECT_TRUE(admin(*sefa, body).empty()) << body;
    }
}

TEST_F(StaffPanel, NoSanctionReachesAStaffMemberOrABot) {
    auto sefa = staffMember("Sefa");
    auto selin = staffMember("Selin");
    const std::string s = std::to_string(id(*selin));
    ::testing::internal::CaptureStderr();
    // Goes through actions 2 to 7. Action 7, which lifts sanctions, is refused for a staff account
    // too. The day count of 3 is valid, so it cannot be the reason.
    for (int action = 2; action <= 7; ++action) {
        EXPECT_EQ(toastOf(admin(*sefa, "[" + std::to_string(action) + ", " + s + ",3]")),
                  "Yetkili bir hesaba yaptırım uygulanamaz.")
            << action;
    }
    EXPECT_EQ(toastOf(admin(*sefa, "[2, " + std::to_string(id(*sefa)) + ",3]")),
              "Yetkili bir hesaba yaptırım uygulanamaz.")
        << "himself neither";
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The entry comes from the first round of the loop, since action 2 is the mute.
    EXPECT_NE(log.find("tried to mute staff member " + s), std::string::npos) << log;
    EXPECT_TRUE(staffStore().inForce(id(*selin), hub.clock().unixSeconds()).empty());
    EXPECT_EQ(count(*selin, "bantype"), 0u);
    EXPECT_FALSE(lookUp(*sefa, id(*selin)).empty()) << "looking staff up is fine";

    // This bot is just an account in the database, with no seat and no connection, so the refusal
    // has to come from the account itself.
    const int64_t bot = db.createBot("Robot", 5000).id;
    EXPECT_EQ(toastOf(admin(*sefa, "[3, " + std::to_string(bot) + ",3]")),
              "Botlara yaptırım uygulanamaz.");
}

TEST_F(StaffPanel, EveryStaffActionIsOnTheAuditTrail) {
    auto sefa = staffMember("Sefa");
    auto banu = player("Banu");
    const int64_t b = id(*banu);
    // Four requests in a row: figures, look-up, mute, lift. The trail lists the newest first, so
    // the figures end up at index 3 and the lift at index 0.
    admin(*sefa, "1");
    lookUp(*sefa, b);
    const int64_t at = hub.clock().unixSeconds();
    admin(*sefa, "[2, " + std::to_string(b) + ",2]");
    admin(*sefa, "[7, " + std::to_string(b) + ",0]");
    const auto trail = staffStore().recentActions(10);
    ASSERT_EQ(trail.size(), 4u);
    for (const auto& a : trail) EXPECT_EQ(a.staff, id(*sefa));
    EXPECT_EQ(trail[0].action, "lift sanctions");
    // The mute just before it is the one sanction in force, hence "lifted 1".
    EXPECT_EQ(trail[0].outcome, "lifted 1");
    EXPECT_EQ(trail[1].action, "mute");
    EXPECT_EQ(trail[1].target, b);
    EXPECT_EQ(trail[1].days, 2);
    // The first six characters of the outcome are cut off; what remains is the moment the mute
    // ends, 2 * 86400 = 172800 seconds after `at`.
    EXPECT_TRUE(sameMoment(json::value(trail[1].outcome.substr(6)), at + 2 * 86400))
        << trail[1].outcome;
    EXPECT_EQ(trail[2].action, "look up");
    EXPECT_EQ(trail[3].action, "figures");
    // Figures concern no single player, so the target is absent rather than 0.
    EXPECT_FALSE(trail[3].target.has_value());
}

// Each part writes a fresh settings.json and loads the options from that directory, so what an
// earlier part wrote does not carry over.
TEST(StaffOptions, StaffListsAndAmountsFromSettingsAndFlags) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "okey-staff-options";
    // Clears what an earlier run may have left, so the settings read are the ones written below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string& settings) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before loadOptions() reads it.
        std::ofstream(dir / "settings.json") << settings;
    };
    write(R"({"staff": [12, 40], "staff_social": [3000999], "daily_bonus": 700,
              "advert_reward": 0})");
    auto o =
        loadOptions({"--data-dir", dir.string(), "--staff", "7,8", "--staff-social", "3000001"});
    ASSERT_TRUE(o.has_value());
    // Settings and flag are joined and neither replaces the other: {12, 40} and {7, 8} give four
    // ids.
    EXPECT_EQ(o->staffPlayers, (std::set<int64_t>{7, 8, 12, 40}));
    EXPECT_EQ(o->staffSocialIds, (std::set<uint64_t>{3000001, 3000999}));
    EXPECT_EQ(o->dailyBonus, 700);
    // A reward of 0 is a value in its own right and must not turn into the default of 1000 checked
    // below.
    EXPECT_EQ(o->advertReward, 0);
    write("{}");
    o = loadOptions({"--data-dir", dir.string()});
    EXPECT_TRUE(o->staffPlayers.empty());
    EXPECT_EQ(o->dailyBonus, 2500);
    EXPECT_EQ(o->advertReward, 1000);

    for (const char* settings :
         {R"({"staff": [0]})", R"({"staff": ["12"]})", R"({"staff": 12})", R"({"staff": [1.5]})",
          R"({"staff": [1e300]})", R"({"staff_social": [5]})", R"({"daily_bonus": -1})",
          R"({"advert_reward": 2.5})", R"({"daily_bonus": 1e12})"}) {
        write(settings);
        // Refused are ids that are zero, text, fractional or too large, a list that is no array, a
        // social id as small as 5, and amounts that are negative, fractional or as large as 1e12.
        // One bad value stops the whole load.
        EXPECT_THROW(loadOptions({"--data-dir", dir.string()}), UsageError) << settings;
    }
    // Back to empty settings, so the errors below can come from the flags alone.
    write("{}");
    // Besides words, negatives and zero, an empty element is refused, in the middle ("1,,2") as
    // well as at the end ("1,"). The last value has twenty digits and exceeds 64 bits.
    for (const char* staff : {"abc", "1,,2", "-4", "0", "1,", "99999999999999999999"}) {
        EXPECT_THROW(loadOptions({"--data-dir", dir.string(), "--staff", staff}), UsageError)
            << staff;
    }
    EXPECT_THROW(loadOptions({"--data-dir", dir.string(), "--staff-social", "12"}), UsageError);
}

}  // namespace
}  // namespace okey::server
