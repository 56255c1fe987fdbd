#include "core/rules/short_texts.h"

#include <gtest/gtest.h>

#include "platform/format/format_error.h"

namespace okey::rules {
namespace {

TEST(SubScore, CutsToThousandsAndMillionsByLength) {
    const struct {
        const char* score;
        const char* shown;
    } cases[] = {
        {"0", "0"},
        {"12345", "12.345"},
        {"123456", "123.456"},      // six digits: still whole
        {"1234567", "1.234M"},      // seven: thousands
        {"123456789", "123.456M"},  // nine: still thousands
        {"1234567890", "1.234MR"},  // ten: millions
        {"9223372036854775807", "9.223.372.036.854MR"},
        {"-123456", "-123.456"},  // the sign takes a digit's place
        {"-1234567", "-1.234M"},
        {"-12345678", "-12.345M"},
        {"-123456789", "-123.456M"},
        {"-1234567890", "-1.234MR"},
        {"-9223372036854775808", "-9.223.372.036.854MR"},
        {"0001234", "1M"},  // length counts the text, not the value
    };
    for (const auto& c : cases) EXPECT_EQ(subScore(c.score), c.shown) << c.score;
}

TEST(SubScore, ThrowsOnTextThatIsNotACount) {
    for (const char* bad :
         {"", "-", "12a45", "1 234", "12.345", "1234567abc", "+-1234567", "99999999999999999999"}) {
        EXPECT_THROW(subScore(bad), fmt::FormatError) << bad;
    }
}

TEST(DotSim, CutsLongNamesAtElevenCharactersOrTenBeforeASpace) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"Ahmet Yılmaz", "Ahmet Yılma."},     // 12 characters, 13 bytes
        {"Abcdefghijk", "Abcdefghijk"},       // 11: unchanged
        {"Abcdefghijkl", "Abcdefghijk."},     // 12: cut, one character shorter
        {"AbcdefghijklM", "Abcdefghijk."},    // 13 without spaces: 11 and a point
        {"Abcdefghij klm", "Abcdefghij."},    // 14 with a space 11th: 10 and a point
        {"Abcdefghi jklm", "Abcdefghi j."},   // a space 10th is kept
        {"ÇağrıŞükrüÖz", "ÇağrıŞükrüÖ."},     // 12 Turkish letters, 20 bytes
        {"ğğğğğğğğğğğ", "ğğğğğğğğğğğ"},       // 11 characters, 22 bytes: unchanged
        {"İğneciÖmer Şahin", "İğneciÖmer."},  // a space after ten Turkish letters
    };
    for (const auto& c : cases) EXPECT_EQ(dotSim(c.name), c.shown) << c.name;
}

TEST(DotSim, BrokenUtf8IsCutWithoutReadingPastTheEnd) {
    // Stray bytes count as one character each.
    EXPECT_EQ(dotSim("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"),
              "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff.");
    EXPECT_EQ(dotSim("abcdefghijk\xc3"), "abcdefghijk.");
}

}  // namespace
}  // namespace okey::rules
