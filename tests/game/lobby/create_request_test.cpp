/*
 * Checks how a chosen stake and the table options become a create request, and how that request is
 * written as the wire message. Stakes come from the slider rules or are given directly, pass
 * through createRequest, and are compared as finished JSON.
 */
#include "lobby/rules/create_request.h"

#include <gtest/gtest.h>

#include "core/dispatch/outgoing.h"
#include "lobby/rules/create_slider.h"

namespace okey::lobby {
namespace {

// The wire call takes gostergeli before seri, while the options list seri first. All are flags, so
// swapped arguments would still compile; only the message text shows it.
std::string creationMessage(const CreateRequest& r) {
    return wire::createTable(r.ucret, r.options.gostergeli, r.options.seri, r.options.dual);
}

// With 100000000 chips the kept 1500000 is raised to 2000000 by the slider, well under half the
// chips, so there is no warning.
TEST(CreateRequest, SendsTheSliderStakeAndTheToggles) {
    const auto slider = createSlider("6", 100000000, 1500000);
    ASSERT_TRUE(slider);
    const CreateRequest r =
        createRequest(sliderStake(slider->value, slider->step),
                      {.seri = true, .gostergeli = false, .dual = true}, 100000000);
    EXPECT_FALSE(r.notEnoughChips);
    EXPECT_EQ(creationMessage(r),
              R"({"cr":[{ "ucret":2000000, "gostergeli":0, "seri":1, "dual":1 }]})");
}

// One option is switched on at a time, so a swapped pair cannot cancel out.
TEST(CreateRequest, EachOptionGoesInItsOwnField) {
    const struct {
        rules::FriendGame options;
        const char* message;
    } cases[] = {
        {{}, R"({"cr":[{ "ucret":500, "gostergeli":0, "seri":0, "dual":0 }]})"},
        {{.seri = true}, R"({"cr":[{ "ucret":500, "gostergeli":0, "seri":1, "dual":0 }]})"},
        {{.gostergeli = true}, R"({"cr":[{ "ucret":500, "gostergeli":1, "seri":0, "dual":0 }]})"},
        {{.dual = true}, R"({"cr":[{ "ucret":500, "gostergeli":0, "seri":0, "dual":1 }]})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(creationMessage(createRequest(500, c.options, 1000)), c.message);
    }
}

// Exactly half is still allowed: 500 of 1000 passes, 500 of 999 warns. A stake of 1 with 1 chip
// warns too, and negative chips warn for a positive stake. The flag never changes the stake.
TEST(CreateRequest, WarnsAboveHalfTheChipsButStillSends) {
    const struct {
        std::int64_t stake, chips;
        bool warned;
    } cases[] = {{500, 1000, false}, {500, 1001, false}, {500, 999, true},
                 {1, 1, true},       {0, 1, false},      {10000, -20000, true}};
    for (const auto& c : cases) {
        const CreateRequest r = createRequest(c.stake, {}, c.chips);
        EXPECT_EQ(r.notEnoughChips, c.warned) << c.stake << " " << c.chips;
        EXPECT_EQ(r.ucret, c.stake);
    }
    EXPECT_EQ(kNotEnoughChipsText, "Yetersiz puan");
}

}  // namespace
}  // namespace okey::lobby
