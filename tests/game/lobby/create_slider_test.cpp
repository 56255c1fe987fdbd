/*
 * Checks the rules behind the stake slider of the create-table screen: the range and step for a
 * room, the starting value, and the stake read from a slider position. createSlider first holds
 * the kept value inside the room's range and then, in rooms 5 and 6, may raise it according to the
 * player's chips. sliderStake rounds a position down to the step, and stakeText formats the
 * result. Chips and stakes are 64-bit integers while slider values are floats, so several cases
 * sit where float precision matters.
 */
#include "lobby/rules/create_slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace okey::lobby {
namespace {

// Rooms 3 to 6 give half the chips up to a cap of 50000, 500000, 1000000 and 200000000. Other room
// texts give a flat 100. Odd amounts lose the half chip: 99999 gives 49999.
TEST(CreateSliderMax, HalfTheChipsCappedPerRoom) {
    const struct {
        const char* room;
        std::int64_t chips;
        std::int64_t max;
    } cases[] = {
        {"3", 50000, 25000},          {"3", 99999, 49999},
        {"3", 100000, 50000},         {"3", 9000000, 50000},
        {"4", 999999, 499999},        {"4", 1000000, 500000},
        {"5", 1999999, 999999},       {"5", 2000000, 1000000},
        {"6", 399999999, 199999999},  {"6", 400000000, 200000000},
        {"6", 8000000000, 200000000}, {"3", -7, -3},  // truncated towards zero
        {"1", 5000000, 100},          {"2", 5000000, 100},
        {"7", 5000000, 100},          {"", 5000000, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CreateSliderMax(c.room, c.chips), c.max) << c.room << " " << c.chips;
    }
}

// The minimum and step belong to the room; in rooms 3 to 6 the maximum also depends on the chips.
// Room 2 ends at 500 here, although CreateSliderMax gives 100 for it.
TEST(CreateSlider, RangeAndStepPerRoom) {
    const struct {
        const char* room;
        std::int64_t chips;
        float min, max, step;
    } cases[] = {
        {"1", 1000, 5, 100, 5},
        {"2", 1000, 100, 500, 50},
        {"3", 50000, 10000, 25000, 1000},
        {"3", 100000, 10000, 50000, 1000},
        {"4", 600000, 100000, 300000, 10000},
        {"5", 900000, 200000, 450000, 50000},
        {"6", 3000000, 1000000, 1500000, 500000},
        {"6", 500000000, 1000000, 200000000, 500000},
    };
    for (const auto& c : cases) {
        const auto slider = createSlider(c.room, c.chips, 0);
        ASSERT_TRUE(slider) << c.room;
        EXPECT_EQ(slider->minValue, c.min) << c.room << " " << c.chips;
        EXPECT_EQ(slider->maxValue, c.max) << c.room << " " << c.chips;
        EXPECT_EQ(slider->step, c.step) << c.room << " " << c.chips;
    }
}

// The room is matched as exact text, so a leading zero or a space is enough to get no slider.
TEST(CreateSlider, RoomOutsideOneToSixLeavesTheSliderAlone) {
    for (const char* room : {"", "0", "7", "01", " 1", "1 "}) {
        EXPECT_FALSE(createSlider(room, 1000000, 50)) << room;
    }
}

TEST(CreateSlider, KeptValueHeldInsideTheNewRange) {
    EXPECT_EQ(createSlider("1", 1000, 40)->value, 40);
    EXPECT_EQ(createSlider("1", 1000, 0)->value, 5);
    EXPECT_EQ(createSlider("2", 1000, 40)->value, 100);
    EXPECT_EQ(createSlider("2", 1000, 2000)->value, 500);
    EXPECT_EQ(createSlider("3", 50000, 40000)->value, 25000);
    EXPECT_EQ(createSlider("4", 5000000, 250000)->value, 250000);
    // NaN compares false with both limits, so a plain clamp would let it through; the minimum is
    // taken instead.
    EXPECT_EQ(createSlider("3", 50000, std::nanf(""))->value, 10000);
}

// Half of 15000 is 7500, below the minimum of 10000. The maximum is lifted to the minimum so the
// range never turns upside down, and negative chips end the same way.
TEST(CreateSlider, ChipsBelowTwiceTheMinimumGiveTheMinimumAlone) {
    // Chips lost after entering the room: half of them is under the room's minimum.
    const auto slider = createSlider("3", 15000, 30000);
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->minValue, 10000);
    EXPECT_EQ(slider->maxValue, 10000);
    EXPECT_EQ(slider->value, 10000);
    EXPECT_EQ(createSlider("6", -40, 0)->maxValue, 1000000);
}

// Floats of this size are 16 apart, so rounding to the nearest would give 200000000, one chip
// above half. Going down gives 199999984, and whole steps of 500000 then make it 199500000.
TEST(CreateSlider, MaximumNeverAboveHalfTheChips) {
    // 199999999 has no float; the slider stops at the float below it.
    const auto slider = createSlider("6", 399999999, 300000000);
    ASSERT_TRUE(slider);
    EXPECT_LE(static_cast<double>(slider->maxValue), 199999999.0);
    EXPECT_EQ(slider->value, slider->maxValue);
    EXPECT_EQ(sliderStake(slider->value, slider->step), 199500000);
}

// From 1000000 chips on, a value resting at the minimum of 200000 moves up to 300000. A kept 5 is
// first held at 200000 and so moves too. 200001 counts as a player's own choice and stays, while
// the fraction in 200000.5 is ignored.
TEST(CreateSlider, RoomFiveStartsAtItsUsualStake) {
    const struct {
        std::int64_t chips;
        float kept, value;
    } cases[] = {
        {999999, 200000, 200000}, {1000000, 200000, 300000}, {1000000, 200001, 200001},
        {1000000, 5, 300000},     {5000000, 250000, 250000}, {5000000, 200000.5f, 300000},
        {450000, 150000, 200000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(createSlider("5", c.chips, c.kept)->value, c.value) << c.chips << " " << c.kept;
    }
}

// Only one rule is applied per call: 1500000 with 100000000 chips stops at 2000000, though 7000000
// with half those chips goes to 10000000. Reordering the rules would therefore change results. The
// chip limits are inclusive: 90000000 raises 15000000, one chip less does not.
TEST(CreateSlider, RoomSixTakesTheFirstRuleThatMatches) {
    const struct {
        std::int64_t chips;
        float kept, value;
    } cases[] = {
        {100000000, 1500000, 2000000},                                  // rule 1 before rule 3
        {150000000, 25000000, 30000000},                                // rule 5
        {9999999, 1000000, 1000000},                                    // none
        {10000000, 1999999, 2000000},    {10000000, 2000000, 2000000},  // not below: unchanged
        {30000000, 2000000, 5000000},    {50000000, 7000000, 10000000},
        {90000000, 15000000, 20000000},  {89999999, 15000000, 15000000},
        {120000000, 29500000, 30000000}, {400000000, 35000000, 35000000},  // above every rule
        {100000000, 100, 2000000},  // held at the minimum first, then rule 1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(createSlider("6", c.chips, c.kept)->value, c.value) << c.chips << " " << c.kept;
    }
}

// Whole steps are counted and the rest is dropped: 97.6 holds 19 steps of 5, which makes 95.
// Rounding up could pass the slider's maximum.
TEST(SliderStake, RoundedDownToTheStep) {
    const struct {
        float value, step;
        std::int64_t stake;
        const char* text;
    } cases[] = {
        {5, 5, 5, "5"},
        {97.6f, 5, 95, "95"},
        {499.9f, 50, 450, "450"},
        {24999, 1000, 24000, "24.000"},
        {1499999, 500000, 1000000, "1.000.000"},
        {200000000, 500000, 200000000, "200.000.000"},
        {37, 10, 30, "30"},  // the default step
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sliderStake(c.value, c.step), c.stake) << c.value << " " << c.step;
        EXPECT_EQ(stakeText(c.value, c.step), c.text) << c.value << " " << c.step;
    }
    EXPECT_EQ(kDefaultCreateStep, 10);
}

// A step must be finite and above zero, and the value finite and small enough for a 64-bit stake,
// which 1e30 is not. Converting such a float to an integer is undefined in C++, so it has to be
// refused beforehand.
TEST(SliderStake, ValuesWithoutAStakeThrow) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value, step;
    } cases[] = {{std::nanf(""), 5}, {inf, 5},   {-inf, 5},  {100, 0},
                 {100, -5},          {100, inf}, {1e30f, 5}, {100, std::nanf("")}};
    for (const auto& c : cases) {
        EXPECT_THROW(sliderStake(c.value, c.step), std::invalid_argument)
            << c.value << " " << c.step;
    }
}

}  // namespace
}  // namespace okey::lobby
