/*
 * Checks the fake clock's date arithmetic and range checks, and the system clock's reading of the
 * present moment and of a given UTC moment. The fake clock is driven by hand, so its expected
 * results are exact, while the system clock's own time can only be tested for plausible ranges.
 * The zone test changes TZ for the whole process and puts it back at the end.
 */
#include "platform/clock/wall_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

namespace okey {
namespace {

TEST(FakeWallClock, AdvanceCarriesIntoTheDate) {
    struct Case {
        LocalDateTime start;
        double seconds;
        LocalDateTime expected;
    };
    // Each start sits just before or on a boundary: 500 ms plus 0.75 s is 1250 ms, so one second
    // carries through midnight into the leap day and 250 ms remain. The negative step borrows the
    // same way.
    const Case cases[] = {
        {{2024, 2, 28, 23, 59, 59, 500}, 0.75, {2024, 2, 29, 0, 0, 0, 250}},
        {{2023, 12, 31, 23, 59, 30, 0}, 45, {2024, 1, 1, 0, 0, 15, 0}},
        {{2024, 3, 1, 0, 0, 0, 0}, -1, {2024, 2, 29, 23, 59, 59, 0}},
        {{2024, 5, 10, 9, 5, 0, 0}, 86400 * 2, {2024, 5, 12, 9, 5, 0, 0}},
    };
    for (const auto& c : cases) {
        FakeWallClock clock(c.start);
        clock.advanceSeconds(c.seconds);
        EXPECT_EQ(clock.now(), c.expected) << c.seconds;
        EXPECT_EQ(clock.secondOfMinute(), c.expected.second);
    }
}

TEST(FakeWallClock, RejectsImpossibleMoments) {
    FakeWallClock clock;
    EXPECT_THROW(clock.set({2023, 2, 29, 0, 0, 0, 0}), std::invalid_argument);
    EXPECT_THROW(clock.set({2024, 1, 1, 24, 0, 0, 0}), std::invalid_argument);
    EXPECT_THROW(clock.set({2024, 1, 1, 0, 0, 60, 0}), std::invalid_argument);
    // A refused set leaves the clock at the default moment it started with.
    EXPECT_EQ(clock.now(), LocalDateTime{});
}

TEST(SystemWallClock, GivesAPlausibleLocalMoment) {
    const LocalDateTime t = SystemWallClock().now();
    EXPECT_GE(t.year, 2024);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12);
    EXPECT_TRUE(t.day >= 1 && t.day <= 31);
    EXPECT_TRUE(t.hour >= 0 && t.hour <= 23);
    EXPECT_TRUE(t.second >= 0 && t.second <= 59);
    EXPECT_TRUE(t.millisecond >= 0 && t.millisecond <= 999);
}

// The zone comes from TZ, as on any Linux desktop (written as rules, so no zone database is
// needed): Turkey's three hours east, five hours west.
TEST(SystemWallClock, TurnsAMomentAtUtcIntoTheZonesTime) {
    const char* before = std::getenv("TZ");
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::optional<std::string> kept =
        before ? std::optional<std::string>(before) : std::nullopt;
    const LocalDateTime utc{2026, 12, 31, 22, 30, 5, 250};
    setenv("TZ", "TRT-3", 1);
    tzset();
    EXPECT_EQ(SystemWallClock().localFromUtc(utc), (LocalDateTime{2027, 1, 1, 1, 30, 5, 250}));
    setenv("TZ", "EST5", 1);
    tzset();
    EXPECT_EQ(SystemWallClock().localFromUtc(utc), (LocalDateTime{2026, 12, 31, 17, 30, 5, 250}));
    if (kept)
        setenv("TZ", kept->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(FakeWallClock, LocalTimeIsUtcPlusItsOffset) {
    FakeWallClock clock;
    const LocalDateTime utc{2026, 3, 1, 0, 15, 0, 0};
    EXPECT_EQ(clock.localFromUtc(utc), utc);
    // 00:15 minus 90 minutes is 22:45 the day before, and 2026 has no 29 February.
    clock.setUtcOffsetMinutes(-90);
    EXPECT_EQ(clock.localFromUtc(utc), (LocalDateTime{2026, 2, 28, 22, 45, 0, 0}));
}

}  // namespace
}  // namespace okey
