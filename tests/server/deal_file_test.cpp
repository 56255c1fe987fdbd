/*
 * Writes small deal files into the temp folder, reads them back as tile ids and deals hands from
 * decks stacked with those ids. The list kTop runs through readDealFile, loadOptions,
 * stackedDealer and Hand, so a change in how one of them orders tiles shows up in the racks.
 * Refusals come in two kinds: UsageError for a file and std::invalid_argument for a list handed
 * straight to stackedDeck.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "server/config/options.h"
#include "server/game/declaration.h"
#include "server/game/hand.h"
#include "server/game/shuffle.h"

// The stacked deck that tests and demos deal from: the file, and what a hand makes of it.
namespace okey::server {
namespace {

std::filesystem::path dealFile(const std::string& name, const std::string& text) {
    const auto file = std::filesystem::path(testing::TempDir()) / name;
    // The unnamed stream dies at the end of this statement, which flushes and closes the file
    // before a test reads it.
    std::ofstream(file) << text;
    return file;
}

std::vector<TileId> sorted(std::vector<TileId> tiles) {
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

// Yellow 10 shown (the okey is yellow 11); red 1-7 and blue 1-7 are finished with black 13 put
// down; the second player gets the second set's red 1-7 and black 1-7.
const std::vector<TileId> kTop = {49, 1,  2,  3,  4,  5,  6,  7,  27, 28, 29, 30, 31, 32, 33,
                                  26, 53, 54, 55, 56, 57, 58, 59, 66, 67, 68, 69, 70, 71, 72};

TEST(DealFile, IdsApartByCommasSpacesAndLinesWithComments) {
    const auto file = dealFile("deal-ok.txt",
                               "# indicator\n49\n1, 2,3 4 5 6 7  # red\n27 28 29 30 31 32 33\n26\n"
                               "53 54 55 56 57 58 59 66 67 68 69 70 71 72\n");
    EXPECT_EQ(readDealFile(file), kTop);
    const auto dir = std::filesystem::path(testing::TempDir()) / "okey-deal-options";
    auto options = loadOptions({"--data-dir", dir.string(), "--deal-file", file.string()});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->dealTiles, kTop);
    // The same folder is loaded again, so this also shows that the list is not kept in the
    // settings.
    EXPECT_TRUE(loadOptions({"--data-dir", dir.string()})->dealTiles.empty()) << "off by default";
    EXPECT_NE(usageText().find("--deal-file"), std::string::npos);
}

TEST(DealFile, BadListsAreRefused) {
    // 105 and 106 are in range and not repeated here; they are refused because the first id
    // becomes the indicator, which cannot be a fake okey.
    for (const char* text :
         {"", "# nothing\n", "0 1", "1 107", "1 2 1", "105 1", "106", "1 x", "1 -2", "12.5"}) {
        EXPECT_THROW(readDealFile(dealFile("deal-bad.txt", text)), UsageError)
            << "'" << text << "'";
    }
    EXPECT_THROW(readDealFile(std::filesystem::path(testing::TempDir()) / "no-such-deal"),
                 UsageError);
}

TEST(DealFile, EveryHandIsDealtFromTheStackedTop) {
    auto dealer = stackedDealer(kTop, 11);
    ASSERT_TRUE(dealer);
    for (int round = 0; round < 2; ++round) {
        const auto deck = dealer();
        EXPECT_EQ(sorted(deck), sorted(allTiles()));
        Hand hand({1, 2, 3, 4}, 2, deck);
        EXPECT_EQ(hand.indicator(), 49);
        // kTop[0] is the indicator, so seat 2, who starts, gets kTop[1] to kTop[15] and seat 3
        // gets kTop[16] to kTop[29]: 1 + 15 + 14 uses up the 30 ids.
        EXPECT_EQ(sorted(hand.rack(2)), sorted({kTop.begin() + 1, kTop.begin() + 16}));
        EXPECT_EQ(sorted(hand.rack(3)), sorted({kTop.begin() + 16, kTop.end()}));
        EXPECT_EQ(hand.rack(4).size(), 14u);
        EXPECT_EQ(hand.rack(1).size(), 14u);
    }
    EXPECT_FALSE(stackedDealer({}, std::nullopt)) << "no list, the table shuffles";
    TileShuffler shuffler(1);
    EXPECT_THROW(stackedDeck({1, 1}, shuffler), std::invalid_argument);
}

TEST(DealFile, TheStackedFirstRackIsAFinishedHandOnceArranged) {
    Hand hand({1, 2}, 1, stackedDealer(kTop, 3)());
    const auto result = checkDeclaration({{1, 2, 3, 4, 5, 6, 7}, {27, 28, 29, 30, 31, 32, 33}}, 26,
                                         hand.rack(1), hand.okeyFace());
    EXPECT_EQ(result.verdict, DeclarationVerdict::valid);
    EXPECT_EQ(result.kind, FinishKind::melds);
}

}  // namespace
}  // namespace okey::server
