/*
 * Checks that a dot separates groups of three digits counted from the right, across the full int64
 * range.
 */
#include "platform/format/thousands.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace okey::fmt {
namespace {

TEST(FormatThousands, GroupsWithDotsUnderTheTurkishCulture) {
    // The sign is not counted as a digit, so -999 gets no dot. INT64_MIN is listed because its
    // magnitude does not fit an int64, so plain negation would overflow.
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1.000"},
        {12345, "12.345"},
        {100000, "100.000"},
        {1234567, "1.234.567"},
        {-1, "-1"},
        {-999, "-999"},
        {-1000, "-1.000"},
        {-12345, "-12.345"},
        {INT64_MAX, "9.223.372.036.854.775.807"},
        {INT64_MIN, "-9.223.372.036.854.775.808"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatThousands(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace okey::fmt
