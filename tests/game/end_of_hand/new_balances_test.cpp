/*
 * Sends the client "score" lists and checks what a new balance touches: seat labels and records,
 * the own profile, the chip button, the win streak and the chat log. A test seats the player or
 * leaves him watching, sends "w" where the win ring must be up, then sends the list and reads the
 * scene nodes. A gain counts as a win only if the ring shows and the gain is large enough, so "w"
 * has to come before the scores. The own entry is recognised by pid 77, even when it names no
 * seat.
 */
#include <string>
#include <vector>

#include "platform/format/integer_parse.h"
#include "tests/game/end_of_hand/end_of_hand_fixture.h"

namespace okey::test {
namespace {

// One entry of a "score" list.
std::string balance(std::string_view p, std::string_view score, std::string_view pid) {
    return R"({"p":")" + std::string(p) + R"(","score":")" + std::string(score) + R"(","pid":")" +
           std::string(pid) + R"("})";
}

std::string scores(std::initializer_list<std::string> entries) {
    std::string out = R"({"score":[)";
    bool first = true;
    for (const std::string& e : entries) {
        out += (first ? "" : ",") + e;
        first = false;
    }
    return out + "]}";
}

class NewBalances : public EndOfHandTest {
  protected:
    // The clock is pinned because chat lines carry the time. stamped() spells out the same 23:07,
    // so the two must change together.
    void SetUp() override {
        wall.set({.year = 2026, .month = 12, .day = 22, .hour = 23, .minute = 7});
    }
    // Gives the label as formatted for display, while recordChip() and ownChip() give plain
    // digits.
    std::string seatChips(int seat) { return view(seat).child(1)->child(2)->get<Label>()->text(); }
    std::string recordChip(int seat) { return view(seat).get<StatusScript>()->chip; }
    std::string ownChip() { return st().ProfileObject->get<StatusScript>()->chip; }
    void clearLog() { st().GameChatLorem->get<Label>()->setText(""); }
    static std::string stamped(const std::string& line) {
        return "<size=22>[23:07]</size> " + line;
    }
};

// 1234567 shows as 1.234M: the rest is cut off, since rounding would give 1.235M. The record
// behind the label keeps the full number.
TEST_F(NewBalances, SeatLabelsRecordsAndTheOwnBalance) {
    seatedAmongFour();
    receive(scores({balance("2", "1234567", "2"), balance("3", "900", "3"), balance("", "777", "4"),
                    balance("1", "50050", "77")}));
    EXPECT_EQ(seatChips(2), "1.234M");
    EXPECT_EQ(recordChip(2), "1234567");
    EXPECT_EQ(seatChips(3), "900");
    EXPECT_EQ(seatChips(4), "2.500") << "an entry without a seat changes no seat view";
    EXPECT_EQ(recordChip(4), "2500");
    EXPECT_EQ(seatChips(1), "50.050");
    EXPECT_EQ(ownChip(), "50050");
    EXPECT_EQ(chipButton(), "50.050") << "at the table the balance shows at once";
}

// Each balance becomes the base of the next gain, even when it counts no win: 50000 to 50100 is
// 100 and is ignored, then 50100 to 50201 is 101 and counts. Measured from 50000, the second gain
// would read 201.
TEST_F(NewBalances, AGainCountsOnlyAboveAHundredWhileTheRingShows) {
    seatedAmongFour("50000");
    receive(R"({"com":"w"})");
    receive(scores({balance("1", "50100", "77")}));
    EXPECT_EQ(st().woncount, 0) << "a gain of exactly 100 is no win of the streak";
    EXPECT_TRUE(topNotice().find("kazandınız") == std::string::npos);
    EXPECT_TRUE(chatLog().empty());
    EXPECT_EQ(ownChip(), "50100");

    receive(R"({"com":"w"})");
    receive(scores({balance("1", "50201", "77")}));
    EXPECT_EQ(st().woncount, 1);
    EXPECT_EQ(topNotice(), "101 Chip kazandınız!");
    EXPECT_EQ(chatLog(), stamped("<color=#DBAB54>101 kazanç ile eli bitirdiniz.</color>"))
        << "a first win has no streak line";

    receive(R"({"com":"w"})");
    // The ring lasts about three seconds, so after 3.1 s the gain of 39799 falls outside it,
    // however large it is.
    run(3.1);
    ASSERT_FALSE(ringShows());
    clearLog();
    receive(scores({balance("1", "90000", "77")}));
    EXPECT_EQ(st().woncount, 1) << "a balance after the ring has gone counts no win";
    EXPECT_TRUE(chatLog().empty());
    EXPECT_EQ(ownChip(), "90000");
    EXPECT_EQ(chipButton(), "90.000");
}

// Pid 77 has no seat here, so the balance is taken over but the streak stays at 0 despite the "w".
TEST_F(NewBalances, AWatcherCountsNoWin) {
    atTable();
    receive(players({player(2, "Ali", "501", "2"), player(3, "Veli", "502", "3")}));
    receive(R"({"com":"w"})");
    receive(scores({balance("", "90000", "77")}));
    EXPECT_EQ(st().woncount, 0);
    EXPECT_EQ(ownChip(), "90000");
}

// The log line and the notice are separate fields because their wording differs from the fourth
// win on.
struct StreakCase {
    int n;
    const char* logLine;
    const char* notice;
};

class Streak : public NewBalances, public ::testing::WithParamInterface<StreakCase> {};

TEST_P(Streak, LogLineAndNoticeOfTheNthWinInARow) {
    const StreakCase& c = GetParam();
    seatedAmongFour("10000");
    // Starting from n - 1 lets a single win reach the nth line. The gain is 12500 - 10000 = 2500,
    // well over the limit of 100.
    st().woncount = c.n - 1;
    receive(R"({"com":"w"})");
    receive(scores({balance("1", "12500", "77")}));
    EXPECT_EQ(st().woncount, c.n);
    EXPECT_EQ(topNotice(), "2.500 Chip kazandınız!");
    EXPECT_EQ(chatLog(), stamped("<color=#DBAB54>2.500 kazanç ile eli bitirdiniz.</color>") + "\n" +
                             stamped(c.logLine));
    EXPECT_EQ(sideNotice(), c.notice);
}

INSTANTIATE_TEST_SUITE_P(
    InARow, Streak,
    ::testing::Values(StreakCase{2, "<color=#ffffff>2 el üst üste kazanç.</color>",
                                 "2 el üst üste kazanç"},
                      StreakCase{3, "<color=#ffffff>3 el üst üste kazanç, çok iyi!</color>",
                                 "3 el üst üste kazanç, çok iyi!"},
                      StreakCase{4, "<color=#ffffff>4 el üst üste kazanç, inanılmaz!</color>",
                                 "4 el üst üste kazanç, mükemmel!"},
                      StreakCase{5, "<color=#ffffff>5 el üst üste kazanç, sonraki el?</color>",
                                 "5 el üst üste kazanç, sistem size çalışıyor"},
                      StreakCase{6, "<color=#ffffff>6. eldir yenilmediniz...</color>",
                                 "6 eldir yenilmediniz, şanslı gün"},
                      StreakCase{11, "<color=#ffffff>11. eldir yenilmediniz...</color>",
                                 "11 eldir yenilmediniz, şanslı gün"}),
    [](const auto& info) { return std::to_string(info.param.n); });

TEST_F(NewBalances, TheLobbyCountsTheBalanceUpOverFourSeconds) {
    seatedAmongFour("50000");
    receive(R"({"com":"lg"})");
    ASSERT_TRUE(st().LOBBYSCREEN->active());
    receive(scores({balance("", "1250000", "77")}));
    EXPECT_EQ(ownChip(), "1250000");
    std::int64_t last = 50000;
    // Seven steps of 0.5 s end at 3.5 s, so the count must still be rising and below its goal. The
    // further 0.6 s passes the four-second end.
    for (int step = 0; step < 7; ++step) {
        run(0.5);
        const std::string shown = chipButton();
        std::string digits;
        for (char ch : shown)
            if (ch != '.') digits += ch;
        const std::int64_t value = fmt::parseInt64(digits);
        EXPECT_GT(value, last) << shown << " at step " << step;
        EXPECT_LT(value, 1250000) << shown << " at step " << step;
        last = value;
    }
    run(0.6);
    EXPECT_EQ(chipButton(), "1.250.000") << "ends exactly on the balance";
}

// Each list opens with a valid entry for seat 2, so a label still at 2.500 shows that nothing is
// applied until the whole list has been checked. In the last list both numbers fit 64 bits, but
// the step from 50000 down to the first does not, nor does the step from the first to the second.
TEST_F(NewBalances, ABrokenEntryChangesNothing) {
    seatedAmongFour();
    for (const std::string& bad :
         {scores({balance("2", "4000", "2"), balance("5", "10", "3")}),
          scores({balance("2", "4000", "2"), balance("3", "lots", "3")}),
          scores({balance("2", "4000", "2"), balance("", "x", "77")}),
          scores({balance("2", "4000", "2"), balance("", "-9223372036854775807", "77"),
                  balance("", "9223372036854775807", "77")})}) {
        ws->clearSent();
        receive(bad);
        ASSERT_EQ(sent().size(), 1u) << bad;
        EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")")) << bad;
        EXPECT_EQ(seatChips(2), "2.500") << bad;
        EXPECT_EQ(ownChip(), "50000") << bad;
    }
}

}  // namespace
}  // namespace okey::test
