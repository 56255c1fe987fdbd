/*
 * Pins down the arithmetic that leads from a tile's id to its face, from a face to colour and
 * number, and from the indicator to the okey. The mapping tests walk tables chosen at the edges of
 * the ranges and stream the key of each row, so a failure names the row it came from.
 */
#include "table/rules/tile_face.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace okey::rules {
namespace {

// The second set is the first one shifted by 52: id 53 gives 53 - 52 = 1 and id 104 gives 52.
TEST(TileFace, IdsOfBothSetsShareFacesAndFakeOkeysKeepTheirId) {
    const struct {
        int id;
        int face;
    } cases[] = {{1, 1}, {13, 13}, {52, 52}, {53, 1}, {65, 13}, {104, 52}, {105, 105}, {106, 106}};
    for (const auto& c : cases) EXPECT_EQ(faceOf(c.id), c.face) << c.id;
}

// Each colour owns a run of thirteen faces, so face 27 = 2 * 13 + 1 is the first of the third
// colour.
TEST(TileFace, FacesNameColourAndNumber) {
    const struct {
        int face;
        TileColour colour;
        int number;
    } cases[] = {
        {1, TileColour::red, 1},     {13, TileColour::red, 13},    {14, TileColour::black, 1},
        {26, TileColour::black, 13}, {27, TileColour::blue, 1},    {39, TileColour::blue, 13},
        {40, TileColour::yellow, 1}, {52, TileColour::yellow, 13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colourOf(c.face), c.colour) << c.face;
        EXPECT_EQ(numberOf(c.face), c.number) << c.face;
    }
}

// The wrap stays inside the colour: 26 is black 13 and gives 14, black 1, not 27.
TEST(TileFace, OkeyIsTheNextNumberOfTheIndicatorsColourAfterThirteenTheOne) {
    const struct {
        int indicatorId;
        int okey;
    } cases[] = {{1, 2},   {12, 13}, {13, 1},   {65, 1}, {26, 14},
                 {39, 27}, {52, 40}, {104, 40}, {40, 41}};
    for (const auto& c : cases) {
        EXPECT_EQ(okeyFaceFor(indicatorFaceOf(c.indicatorId)), c.okey) << c.indicatorId;
    }
}

TEST(TileFace, IdsAndFacesOutOfRangeThrow) {
    for (int id : {0, -1, 107, 1000}) {
        EXPECT_THROW(faceOf(id), std::out_of_range) << id;
        EXPECT_THROW(indicatorFaceOf(id), std::out_of_range) << id;
    }
    // 105 is accepted as an id but refused as a face, since faces with a colour and a number end
    // at 52.
    for (int face : {0, 53, 105}) {
        EXPECT_THROW(colourOf(face), std::out_of_range) << face;
        EXPECT_THROW(numberOf(face), std::out_of_range) << face;
        EXPECT_THROW(okeyFaceFor(face), std::out_of_range) << face;
    }
    // A fake okey turned up as the indicator has no okey.
    EXPECT_THROW(okeyFaceFor(indicatorFaceOf(105)), std::out_of_range);
}

TEST(TileFace, DefaultColoursOfTheNumberText) {
    const TileColours colours;
    EXPECT_EQ(colours.of(TileColour::red), Color::rgb255(255, 47, 47, 255));
    EXPECT_EQ(colours.of(TileColour::blue), Color::rgb255(24, 186, 220, 255));
    EXPECT_EQ(colours.of(TileColour::yellow), Color::rgb255(255, 169, 25, 255));
    EXPECT_EQ(colours.of(TileColour::black), Color::rgb255(36, 36, 36, 255));
}

}  // namespace
}  // namespace okey::rules
