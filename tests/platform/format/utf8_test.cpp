#include "platform/format/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace okey::fmt {
namespace {

TEST(Utf8, LengthAndPrefixCountCharacters) {
    const struct {
        std::string text;
        std::size_t length;
        std::size_t cut;
        std::string prefix;
    } cases[] = {
        {"", 0, 3, ""},
        {"okey", 4, 2, "ok"},
        {"okey", 4, 10, "okey"},
        {"Şükrü", 5, 3, "Şük"},
        {"İğneçi", 6, 0, ""},
        {"a🎲b", 3, 2, "a🎲"},
        {"€uro", 4, 1, "€"},
        // Invalid bytes count one each and a cut never reads past the end.
        {"a\xFF"
         "b",
         3, 2, "a\xFF"},
        {"\xC3", 1, 1, "\xC3"},              // lead byte cut off at the end
        {"\xE2\x82", 2, 1, "\xE2"},          // three-byte sequence missing its last byte
        {"\xC0\xAF", 2, 1, "\xC0"},          // overlong '/'
        {"\xED\xA0\x80", 3, 1, "\xED"},      // UTF-16 surrogate
        {"\xF4\x90\x80\x80", 4, 1, "\xF4"},  // above U+10FFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf8Length(c.text), c.length);
        EXPECT_EQ(utf8Prefix(c.text, c.cut), c.prefix);
    }
}

TEST(Utf8, ValidityAndRepair) {
    EXPECT_TRUE(isValidUtf8("Gülşen 🎲 ıİ"));
    EXPECT_TRUE(isValidUtf8("\xF4\x8F\xBF\xBF"));  // U+10FFFF, the last code point
    EXPECT_FALSE(isValidUtf8("\x80"));
    EXPECT_FALSE(isValidUtf8("ab\xC3"));
    EXPECT_EQ(toValidUtf8("Gülşen"), "Gülşen");
    EXPECT_EQ(toValidUtf8("a\xFF"
                          "b\xC3"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_TRUE(isValidUtf8(toValidUtf8("\xED\xA0\x80\xC0\xAF")));
}

TEST(Utf8, DecodesCodePointsAndReadsEachBadByteAlone) {
    const struct {
        std::string text;
        char32_t codePoint;
        std::size_t bytes;
        bool valid;
    } cases[] = {
        {"a", U'a', 1, true},
        {"ğ", U'ğ', 2, true},
        {"€", U'€', 3, true},
        {"🎲", U'🎲', 4, true},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
        {"\xC3"
         "a",
         0xFFFD, 1, false},                      // a cut sequence leaves the 'a' after it whole
        {"\xE0\x9F\xBF", 0xFFFD, 1, false},      // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", 0xFFFD, 1, false},  // overlong four-byte form
        {"\xED\xBF\xBF", 0xFFFD, 1, false},      // low surrogate
        {"\xF5\x80\x80\x80", 0xFFFD, 1, false},  // no lead byte past F4
        {"\xBF", 0xFFFD, 1, false},              // continuation without a lead
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Utf8Char decoded = decodeUtf8(c.text, 0);
        EXPECT_EQ(decoded.codePoint, c.codePoint);
        EXPECT_EQ(decoded.bytes, c.bytes);
        EXPECT_EQ(decoded.valid, c.valid);
        EXPECT_EQ(utf8SequenceLength(c.text, 0), c.valid ? c.bytes : 0);
    }
    EXPECT_EQ(decodeUtf8("ab", 2).bytes, 0u) << "nothing is read past the end";
}

TEST(Utf8, PrintableDropsControlsDirectionMarksAndBadBytes) {
    const struct {
        std::string text;
        std::size_t max;
        std::string printable;
    } cases[] = {
        {"Şükrü <b>bey</b>", std::string::npos, "Şükrü <b>bey</b>"},
        {"a\tb\nc\x7F", std::string::npos, "abc"},
        {"a\xC2\x85"
         "b",
         std::string::npos, "ab"},  // NEL, a C1 control
        {"a\u2028b\u2029c", std::string::npos, "abc"},
        {"sol\u202Esag\u2066x\u2069", std::string::npos, "solsagx"},
        {"a\xFF\xC0\xAF"
         "b",
         std::string::npos, "ab"},
        {"çğıİöşü", 3, "çğı"},
        {"\x01\x02"
         "abc",
         2, "ab"},  // the cut counts what is kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(printableUtf8(c.text, c.max), c.printable);
    }
}

}  // namespace
}  // namespace okey::fmt
