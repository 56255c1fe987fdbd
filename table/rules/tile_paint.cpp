#include "table/rules/tile_paint.h"

#include <stdexcept>

#include "platform/format/integer_parse.h"

namespace okey::rules {
namespace {

// The okey shows the number after the indicator's, and after a 13 comes the 1.
std::string numberAfter(const std::string& indicatorText) {
    if (indicatorText + "1" == "131") return "1";
    return std::to_string(fmt::parseInt32(indicatorText) + 1);
}

}  // namespace

TilePaint tilecolornum(int face, int okey, const IndicatorLook& indicator,
                       const TileColours& colours) {
    if (face < kFirstTileId || face > kLastTileId) {
        throw std::out_of_range("tile face out of 1..106: " + std::to_string(face));
    }
    TilePaint paint;
    if (face == okey) {
        paint.text = numberAfter(indicator.text);
        paint.colour = indicator.colour;
        paint.faceShown = false;
    } else if (face <= kFaceCount) {
        paint.text = std::to_string(numberOf(face));
        paint.colour = colours.of(colourOf(face));
    } else if (face >= kFirstFakeOkey) {
        // The fake okey stands for the okey: its record carries the okey's face, so arranging
        // sorts and groups it with that face.
        paint.text = "*";
        paint.colour = indicator.colour;
        paint.chip = okey > kFaceCount ? okey - kFaceCount : okey;
    } else {
        paint.text = "*";
        paint.colour = colours.red;
        paint.invalidFace = true;
    }
    return paint;
}

}  // namespace okey::rules
