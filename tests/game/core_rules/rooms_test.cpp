/*
 * Checks the chip rules for entering rooms: minimums and thresholds, the lock list, the stored
 * room number and the decision to switch rooms. The room functions share one rule, that entry
 * takes twice the room's minimum, and the cases sit on both sides of that limit. They differ on
 * numbers outside 1 to 6: the lookups throw, while switchRoom returns a result.
 */
#include "core/rules/rooms.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/format/format_error.h"

namespace okey::rules {
namespace {

TEST(Rooms, EntryNeedsTwiceTheMinimum) {
    const struct {
        int room;
        std::int64_t minimum;
        std::int64_t threshold;
    } cases[] = {{1, 5, 10},          {2, 100, 200},       {3, 10000, 20000},
                 {4, 100000, 200000}, {5, 200000, 400000}, {6, 1000000, 2000000}};
    for (const auto& c : cases) {
        EXPECT_EQ(roomMinimum(c.room), c.minimum) << c.room;
        EXPECT_EQ(roomEntryThreshold(c.room), c.threshold) << c.room;
        // Testing the threshold and one chip less fixes the comparison as "at least": room 3 opens
        // at 20000 and stays shut at 19999.
        EXPECT_TRUE(canEnterRoom(c.room, c.threshold)) << c.room;
        EXPECT_FALSE(canEnterRoom(c.room, c.threshold - 1)) << c.room;
    }
}

TEST(Rooms, NumbersOutOfOneToSixThrow) {
    for (int room : {0, -1, 7, 100}) {
        EXPECT_THROW(roomMinimum(room), std::out_of_range) << room;
        // The chip count is ample for the six rooms, so the throw comes from the room number and
        // not from a lack of chips.
        EXPECT_THROW(canEnterRoom(room, 1'000'000'000), std::out_of_range) << room;
        EXPECT_THROW(roomRefusalText(room, "Oda"), std::out_of_range) << room;
    }
}

TEST(RoomLocks, EachRoomLockedBelowItsThreshold) {
    using Locks = std::array<bool, kRoomCount>;
    EXPECT_EQ(roomLocks(-50), (Locks{true, true, true, true, true, true}));
    EXPECT_EQ(roomLocks(9), (Locks{true, true, true, true, true, true}));
    EXPECT_EQ(roomLocks(10), (Locks{false, true, true, true, true, true}));
    // 20000 is exactly room 3's threshold, so rooms 1 to 3 open, while room 4 waits for 200000.
    EXPECT_EQ(roomLocks(20000), (Locks{false, false, false, true, true, true}));
    EXPECT_EQ(roomLocks(399999), (Locks{false, false, false, false, true, true}));
    EXPECT_EQ(roomLocks(2000000), (Locks{false, false, false, false, false, false}));
    // Chip counts beyond 32 bits compare as they are.
    EXPECT_EQ(roomLocks(5'000'000'000), (Locks{false, false, false, false, false, false}));
}

TEST(StoredRoom, StoredValueOrRoomOne) {
    EXPECT_EQ(roomSettingKey("4521"), "4521_roomid");
    // A missing setting falls back to room 1, but a stored text that is no number throws, even an
    // empty one.
    EXPECT_EQ(storedRoomOrDefault(std::nullopt), 1);
    EXPECT_EQ(storedRoomOrDefault("4"), 4);
    EXPECT_EQ(storedRoomOrDefault("6"), 6);
    EXPECT_THROW(storedRoomOrDefault(""), fmt::FormatError);
    EXPECT_THROW(storedRoomOrDefault("oda"), fmt::FormatError);
    EXPECT_THROW(storedRoomOrDefault("40000"), fmt::FormatError);  // beyond 16 bits
}

// A switch ends in one of three ways: a request, a refusal text, or neither, as for zero and
// negative rooms. The refusal shows the threshold with dots between thousands, not the minimum.
TEST(SwitchRoom, RefusesTooFewChipsAndSendsTheRest) {
    const struct {
        int room;
        std::int64_t chips;
        bool request;
        const char* refusal;  // nullptr: none
    } cases[] = {
        {1, 10, true, nullptr},  // exactly twice the minimum enters
        {1, 9, false, "Oda, giriş için 10 puan gerekli"},
        {3, 19999, false, "Oda, giriş için 20.000 puan gerekli"},
        {6, 1999999, false, "Oda, giriş için 2.000.000 puan gerekli"},
        {6, 2000000, true, nullptr},
        {7, 0, true, nullptr},  // not one of the six: not checked, still asked for
        {0, 1000000, false, nullptr},
        {-3, 1000000, false, nullptr},
    };
    for (const auto& c : cases) {
        const RoomSwitch result = switchRoom(c.room, c.chips, "Oda");
        EXPECT_EQ(result.request, c.request) << c.room << " " << c.chips;
        // A null pointer cannot be compared as text, so "no refusal" is checked as an empty
        // result.
        if (c.refusal == nullptr) {
            EXPECT_FALSE(result.refusal) << c.room << " " << c.chips;
        } else {
            EXPECT_EQ(result.refusal, c.refusal) << c.room << " " << c.chips;
        }
    }
}

TEST(SwitchRoom, RefusalNamesTheRoomAsItsLabelReads) {
    EXPECT_EQ(switchRoom(5, 0, "Ustalar Salonu").refusal,
              "Ustalar Salonu, giriş için 400.000 puan gerekli");
}

}  // namespace
}  // namespace okey::rules
