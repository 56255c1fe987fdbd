/*
 * Checks the parsers for four integer widths at the edges of their ranges and on malformed text. A
 * refusal is a FormatError that quotes the input, and its message also tells a number that is too
 * large from text that is no number.
 */
#include "platform/format/integer_parse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace okey::fmt {
namespace {

// One leading sign and leading zeros are allowed. The minimums need care, since their magnitude is
// one more than the maximum: 2147483648 fits an int32 only with the minus.
TEST(IntegerParse, AcceptedTexts) {
    EXPECT_EQ(parseInt32("0"), 0);
    EXPECT_EQ(parseInt32("-0"), 0);
    EXPECT_EQ(parseInt32("+17"), 17);
    EXPECT_EQ(parseInt32("007"), 7);
    EXPECT_EQ(parseInt32("2147483647"), INT32_MAX);
    EXPECT_EQ(parseInt32("-2147483648"), INT32_MIN);
    EXPECT_EQ(parseInt16("32767"), INT16_MAX);
    EXPECT_EQ(parseInt16("-32768"), INT16_MIN);
    EXPECT_EQ(parseInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(parseInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(parseByte("255"), 255);
    EXPECT_EQ(parseByte("+0"), 0);
    // A minus alone does not rule out a byte: the value decides, so "-0" passes while "-1" is
    // refused below.
    EXPECT_EQ(parseByte("-0"), 0);
}

TEST(IntegerParse, RejectedTextsThrowNamingTheText) {
    using Parse = std::function<void(std::string_view)>;
    // The lambdas discard the results, so parsers with different return types fit one table.
    const Parse int16 = [](std::string_view t) { parseInt16(t); };
    const Parse int32 = [](std::string_view t) { parseInt32(t); };
    const Parse int64 = [](std::string_view t) { parseInt64(t); };
    const Parse byte = [](std::string_view t) { parseByte(t); };
    // The whole text must be the number: spaces, fractions, exponents and hex prefixes fail, and
    // so do digits outside ASCII. The out-of-range entries lie one past each limit, plus longer
    // ones such as a 23-digit number for int64.
    const struct {
        Parse parse;
        std::string text;
    } cases[] = {
        {int32, ""},
        {int32, "-"},
        {int32, "+"},
        {int32, "+-1"},
        {int32, "--1"},
        {int32, " 1"},
        {int32, "1 "},
        {int32, "1.0"},
        {int32, "1e3"},
        {int32, "0x10"},
        {int32, "12a"},
        {int32, "١٢"},
        {int32, "2147483648"},
        {int32, "-2147483649"},
        {int16, "32768"},
        {int16, "-32769"},
        {int64, "9223372036854775808"},
        {int64, "-9223372036854775809"},
        {int64, "99999999999999999999999"},
        {byte, "256"},
        {byte, "-1"},
        {byte, "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + c.text + "\""), std::string::npos)
                << e.what();
        }
    }
}

TEST(IntegerParse, OverflowIsToldApartFromBadText) {
    // The inner catch checks the message and rethrows the same exception, so the outer check also
    // proves that callers catching std::invalid_argument receive it. Without the rethrow
    // EXPECT_THROW would see nothing thrown and fail.
    EXPECT_THROW(
        {
            try {
                parseInt32("2147483648");
            } catch (const FormatError& e) {
                EXPECT_NE(std::string(e.what()).find("out of range"), std::string::npos);
                throw;
            }
        },
        std::invalid_argument);
}

}  // namespace
}  // namespace okey::fmt
