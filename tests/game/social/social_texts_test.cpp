/*
 * Calls the social text functions directly, with no scene or server behind them, and compares what
 * they return or expects std::out_of_range when a count or a seat is below zero.
 */
#include "social/rules/social_texts.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace okey::social {
namespace {

TEST(SocialTexts, LengthCountsUtf16UnitsNotBytes) {
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("çğış"), 4u) << "two bytes, one unit each";
    EXPECT_EQ(utf16Length("\xF0\x9F\x98\x80"), 2u) << "beyond the basic plane: a pair";
    EXPECT_EQ(utf16Length("a\xFF"
                          "b"),
              3u)
        << "a stray byte counts as one";
}

TEST(SocialTexts, LastSeenByCalendarDays) {
    // Ten past midnight separates calendar days from elapsed hours: 28 February 23:59 is eleven
    // minutes back and still reads as yesterday. From three days back the date stands alone, as it
    // does for a day still to come.
    const LocalDateTime now{.year = 2027, .month = 3, .day = 1, .hour = 0, .minute = 10};
    const struct {
        fmt::DateTime seen;
        const char* text;
    } cases[] = {
        {{2027, 3, 1, 9, 5}, "Bugün 09:05"},       {{2027, 2, 28, 23, 59}, "Dün 23:59"},
        {{2027, 2, 27, 9, 5}, "2 gün önce 09:05"}, {{2027, 2, 26, 9, 5}, "26.02.2027"},
        {{2026, 3, 1, 9, 5}, "01.03.2026"},        {{2027, 3, 2, 9, 5}, "02.03.2027"},
    };
    for (const auto& c : cases) EXPECT_EQ(lastSeenText(c.seen, now), c.text) << c.text;
}

TEST(SocialTexts, WinShareRoundsUpAndNeedsCountsOfZeroOrMore) {
    EXPECT_EQ(winShareText(3, 1), "3<color=#ffffff90> %75</color>");
    // One win in three games is 33.3 percent, which rounds up to 34.
    EXPECT_EQ(winShareText(1, 2), "1<color=#ffffff90> %34</color>");
    EXPECT_EQ(winShareText(0, 0), "0<color=#ffffff90> %0</color>");
    EXPECT_EQ(winShareText(0, 5), "0<color=#ffffff90> %0</color>");
    EXPECT_THROW(winShareText(-1, 3), std::out_of_range);
}

TEST(SocialTexts, CountdownShowsHalvesAsTheEvenNumber) {
    EXPECT_EQ(countdownShown(11), 11);
    // A half goes to the even neighbour, so 10.5 and 9.5 both show 10.
    EXPECT_EQ(countdownShown(10.5f), 10);
    EXPECT_EQ(countdownShown(9.5f), 10);
    EXPECT_EQ(countdownShown(0.49f), 0);
}

TEST(SocialTexts, SeatBelowZeroIsNoSeat) {
    EXPECT_THROW(tableChatEntry(-1, "a", "b"), std::out_of_range);
}

}  // namespace
}  // namespace okey::social
