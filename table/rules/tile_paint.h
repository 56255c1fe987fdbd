#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/math.h"
#include "table/rules/tile_face.h"

// `tilecolornum` as a rule: how a tile (or the indicator) looks for a face id. The scene applies
// the result to the tile's number text, its face element and its record.
namespace okey::rules {

// The indicator as it is currently drawn: the okey copies its look rather than its face, so a
// tile painted as the okey always matches the indicator beside the pile.
struct IndicatorLook {
    std::string text;
    Color colour;
};

struct TilePaint {
    std::string text;
    Color colour;
    bool faceShown = true;     // false only on the okey
    std::optional<int> chip;   // a fake okey takes the okey's face id as its record's `chip`
    bool invalidFace = false;  // the tile is renamed `Tile(E)`
};

inline constexpr std::string_view kInvalidFaceTileName = "Tile(E)";

// face: 1..106 as carried in a tile's record; okey: the controller's `okey`. The okey test comes
// first, so the okey never takes its plain colour. Faces outside 1..106 throw std::out_of_range;
// an indicator text that is not a number throws fmt::FormatError when the okey is painted.
TilePaint tilecolornum(int face, int okey, const IndicatorLook& indicator,
                       const TileColours& colours = {});

}  // namespace okey::rules
