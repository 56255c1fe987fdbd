/*
 * Checks how a face, the okey and the indicator's look together decide what a tile shows. The
 * indicator's look is painted by indicatorFor with the function under test, so the okey tests
 * build on plain painting being right. The cases run from plain faces through the okey and the
 * fake okeys to faces that are marked invalid or throw.
 */
#include "table/rules/tile_paint.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/format/format_error.h"

namespace okey::rules {
namespace {

const TileColours kColours;

// The indicator as painted for a face: its own plain look.
IndicatorLook indicatorFor(int face) {
    // No face equals an okey of 0, so the face is painted plain and the empty indicator does not
    // matter.
    const TilePaint paint = tilecolornum(face, 0, {}, kColours);
    return {paint.text, paint.colour};
}

TEST(Tilecolornum, PlainFacesShowTheirNumberInTheirColour) {
    const struct {
        int face;
        const char* text;
        Color colour;
    } cases[] = {{1, "1", kColours.red},     {13, "13", kColours.red},   {14, "1", kColours.black},
                 {26, "13", kColours.black}, {27, "1", kColours.blue},   {39, "13", kColours.blue},
                 {40, "1", kColours.yellow}, {52, "13", kColours.yellow}};
    // Face 2 is not in the table, so no row is painted as the okey.
    const int okey = 2;
    for (const auto& c : cases) {
        const TilePaint paint = tilecolornum(c.face, okey, indicatorFor(1), kColours);
        EXPECT_EQ(paint.text, c.text) << c.face;
        EXPECT_EQ(paint.colour, c.colour) << c.face;
        EXPECT_TRUE(paint.faceShown) << c.face;
        EXPECT_FALSE(paint.chip) << c.face;
        EXPECT_FALSE(paint.invalidFace) << c.face;
    }
}

TEST(Tilecolornum, OkeyTakesTheIndicatorsColourAndNextNumberWithItsFaceHidden) {
    const struct {
        int indicatorFace;
        const char* okeyText;
    } cases[] = {{12, "13"}, {13, "1"}, {52, "1"}, {40, "2"}, {27, "2"}};
    for (const auto& c : cases) {
        const int okey = okeyFaceFor(c.indicatorFace);
        const IndicatorLook indicator = indicatorFor(c.indicatorFace);
        const TilePaint paint = tilecolornum(okey, okey, indicator, kColours);
        EXPECT_EQ(paint.text, c.okeyText) << c.indicatorFace;
        EXPECT_EQ(paint.colour, indicator.colour) << c.indicatorFace;
        EXPECT_FALSE(paint.faceShown) << c.indicatorFace;
        EXPECT_FALSE(paint.chip) << c.indicatorFace;
    }
}

// Face 20 is black 7 by itself, so the text would agree either way; the drawn colour, which
// kColours does not hold, is what proves the copy.
TEST(Tilecolornum, OkeyCopiesTheIndicatorAsDrawnNotItsFace) {
    const Color drawn = Color::rgb255(1, 2, 3);
    const TilePaint paint = tilecolornum(20, 20, {"6", drawn}, kColours);
    EXPECT_EQ(paint.text, "7");
    EXPECT_EQ(paint.colour, drawn);
}

// The chip follows the okey argument and not the indicator: with okey 60 and the indicator still
// blue 13 it is 60 - 52 = 8.
TEST(Tilecolornum, FakeOkeyShowsAStarInTheOkeysColourAndCarriesTheOkeysFace) {
    const int okey = okeyFaceFor(39);  // blue 13: the okey is blue 1
    const IndicatorLook indicator = indicatorFor(39);
    for (int face : {105, 106}) {
        const TilePaint paint = tilecolornum(face, okey, indicator, kColours);
        EXPECT_EQ(paint.text, "*");
        EXPECT_EQ(paint.colour, kColours.blue);
        EXPECT_EQ(paint.chip, 27);
        EXPECT_TRUE(paint.faceShown);
    }
    // An okey value from the second set's numbering is brought back to a face.
    EXPECT_EQ(tilecolornum(105, 60, indicator, kColours).chip, 8);
}

TEST(Tilecolornum, FacesBetweenTheSetsAndTheFakeOkeysAreMarkedInvalid) {
    // These are good ids of the second set but not faces, so an id has to go through faceOf before
    // it is painted. Indicator 1 is red as well, so the colour check does not tell a fixed red
    // from the indicator's.
    for (int face : {53, 80, 104}) {
        const TilePaint paint = tilecolornum(face, 2, indicatorFor(1), kColours);
        EXPECT_EQ(paint.text, "*");
        EXPECT_EQ(paint.colour, kColours.red);
        EXPECT_TRUE(paint.invalidFace);
    }
    EXPECT_EQ(kInvalidFaceTileName, "Tile(E)");
}

// The okey's number is read out of the indicator's text, so an empty text ends in a FormatError,
// not in the out_of_range of a bad face.
TEST(Tilecolornum, BadInputThrowsInsteadOfPaintingGarbage) {
    for (int face : {0, -3, 107}) {
        EXPECT_THROW(tilecolornum(face, 2, indicatorFor(1), kColours), std::out_of_range) << face;
    }
    // The okey painted before the indicator shows a number.
    EXPECT_THROW(tilecolornum(5, 5, {"", kColours.red}, kColours), fmt::FormatError);
}

}  // namespace
}  // namespace okey::rules
