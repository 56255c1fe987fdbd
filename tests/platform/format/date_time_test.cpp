/*
 * Checks both directions between text and date-time fields: formatting by pattern, and parsing of
 * ISO-like and dotted forms with an optional UTC offset. The parse tests are tables, one of texts
 * with their expected fields and one of texts that must be refused with a FormatError quoting
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/format/date_time_format.h"
#include "platform/format/date_time_parse.h"

namespace okey::fmt {
namespace {

TEST(FormatDateTime, TheFormsTheGameShows) {
    const DateTime t{2024, 3, 5, 9, 7, 4, 250};
    EXPECT_EQ(formatDateTime(t, "HH:mm"), "09:07");
    EXPECT_EQ(formatDateTime(t, "dd.MM.yyyy"), "05.03.2024");
    EXPECT_EQ(formatDateTime(t, "dd.MM.yy HH:mm:ss"), "05.03.24 09:07:04");
    EXPECT_EQ(formatDateTime(t, "yy.MM.dd HH:mm"), "24.03.05 09:07");
    EXPECT_EQ(formatDateTime(t, "yyyy.MM.dd HH:mm"), "2024.03.05 09:07");
    EXPECT_EQ(formatDateTime(t, "HH:mm:ss.fff"), "09:07:04.250");
    // The two-digit year keeps its leading zero, so 2000 gives "00".
    EXPECT_EQ(formatDateTime(DateTime{2000, 12, 31, 23, 59, 59, 0}, "yy.MM.dd HH:mm"),
              "00.12.31 23:59");
    // A year below 1000 is padded to four digits.
    EXPECT_EQ(formatDateTime(DateTime{987, 1, 1, 0, 0, 0, 0}, "yyyy"), "0987");
}

// A run of a known letter with an unsupported length, such as "yyy" or a single "M", is refused
// just like the unknown "tt"; nothing is copied through as literal text.
TEST(FormatDateTime, UnknownPatternLettersThrow) {
    EXPECT_THROW(formatDateTime(DateTime{}, "HH:mm tt"), FormatError);
    EXPECT_THROW(formatDateTime(DateTime{}, "yyy"), FormatError);
    EXPECT_THROW(formatDateTime(DateTime{}, "M"), FormatError);
}

TEST(ParseDateTime, AcceptedForms) {
    // Offsets are in minutes: +0330 is 3 * 60 + 30 = 210 and -05 is -300. Z gives 0, which differs
    // from nullopt for a text that names no offset. Fractions scale to milliseconds, so .5 is 500
    // and .1234567 is 123.
    const struct {
        const char* text;
        DateTime value;
        std::optional<int> offset;
    } cases[] = {
        {"2024-03-05", {2024, 3, 5, 0, 0, 0, 0}, std::nullopt},
        {"2024-03-05T14:07", {2024, 3, 5, 14, 7, 0, 0}, std::nullopt},
        {"2024-03-05T14:07:09", {2024, 3, 5, 14, 7, 9, 0}, std::nullopt},
        {"2024-03-05 14:07:09", {2024, 3, 5, 14, 7, 9, 0}, std::nullopt},
        {"2024-03-05T14:07:09.5", {2024, 3, 5, 14, 7, 9, 500}, std::nullopt},
        {"2024-03-05T14:07:09.1234567", {2024, 3, 5, 14, 7, 9, 123}, std::nullopt},
        {"2024-03-05T14:07:09Z", {2024, 3, 5, 14, 7, 9, 0}, 0},
        {"2024-03-05T14:07:09.120+03:00", {2024, 3, 5, 14, 7, 9, 120}, 180},
        {"2024-03-05T14:07:09+0330", {2024, 3, 5, 14, 7, 9, 0}, 210},
        {"2024-03-05T14:07:09-05", {2024, 3, 5, 14, 7, 9, 0}, -300},
        {"2024-02-29T00:00:00", {2024, 2, 29, 0, 0, 0, 0}, std::nullopt},
        {"05.03.2024", {2024, 3, 5, 0, 0, 0, 0}, std::nullopt},
        {"05.03.2024 14:07:09", {2024, 3, 5, 14, 7, 9, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ZonedDateTime parsed = parseZonedDateTime(c.text);
        // The fields stay as written and are not shifted to UTC: 14:07:09.120+03:00 keeps hour 14,
        // with 180 reported beside it.
        EXPECT_EQ(parsed.dateTime, c.value);
        EXPECT_EQ(parsed.utcOffsetMinutes, c.offset);
        // The plain parser accepts the same texts, including those with an offset, and yields the
        // same fields without it.
        EXPECT_EQ(parseDateTime(c.text), c.value);
    }
}

TEST(ParseDateTime, BadTextThrowsNamingTheText) {
    // Near misses of the accepted forms: missing digits, stray spaces, a ten-digit fraction, days
    // the month lacks, hour 24, second 60, year 0, and a T after a dotted date, which takes a
    // space instead.
    const char* cases[] = {
        "",
        "null",
        "2024",
        "2024-3-5",
        "2024-03-05T",
        "2024-03-05T14",
        "2024-03-05T14:7",
        "2024-03-05T14:07:09.",
        "2024-03-05T14:07:09.1234567890",
        "2024-03-05T14:07:09+3",
        "2024-03-05T14:07:09 ",
        " 2024-03-05",
        "2024-03-05x",
        "2023-02-29",
        "2024-13-01",
        "2024-00-10",
        "2024-04-31",
        "2024-03-05T24:00:00",
        "2024-03-05T23:60:00",
        "2024-03-05T23:59:60",
        "0000-01-01",
        "05.03.2024T14:07",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        try {
            parseDateTime(text);
            // Reached only when nothing was thrown; it is non-fatal, so the remaining texts are
            // still tried.
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            // The quotes belong to the search, so the empty text must appear as "" and outer
            // spaces stay visible in the message.
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + text + "\""),
                      std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace okey::fmt
