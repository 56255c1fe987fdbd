/*
 * Checks how three text fields become the options of a friend game, and how those options read as
 * a table's type line.
 */
#include "core/rules/table_options.h"

#include <gtest/gtest.h>

#include "platform/format/format_error.h"

namespace okey::rules {
namespace {

TEST(FriendGame, OptionsFromNumberFields) {
    EXPECT_EQ(friendGameFromFields("1", "0", "0"), (FriendGame{.seri = true}));
    EXPECT_EQ(friendGameFromFields("0", "1", "0"), (FriendGame{.gostergeli = true}));
    // The third field sets dual with "2", not with a word; texts such as "true" throw.
    EXPECT_EQ(friendGameFromFields("0", "0", "2"), (FriendGame{.dual = true}));
    EXPECT_EQ(friendGameFromFields("0", "0", "0"), FriendGame{});
    EXPECT_THROW(friendGameFromFields("", "0", "0"), fmt::FormatError);
    EXPECT_THROW(friendGameFromFields("0", "true", "0"), fmt::FormatError);
}

TEST(FriendGame, TableTypeLine) {
    EXPECT_EQ(tableTypeText({}), "Normal, Göstergesiz ");
    EXPECT_EQ(tableTypeText({.seri = true}), "Seri, Göstergesiz ");
    EXPECT_EQ(tableTypeText({.gostergeli = true}), "Normal, Göstergeli ");
    // Setting dual leaves the line unchanged, and the trailing space belongs to the text.
    EXPECT_EQ(tableTypeText({.seri = true, .gostergeli = true, .dual = true}), "Seri, Göstergeli ");
}

}  // namespace
}  // namespace okey::rules
