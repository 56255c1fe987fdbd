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

}  // namespace
}  // namespace okey::fmt
