/*
 * Maps a tile colour to its paint, returned as a reference that lives only as long as the
 * TileColours object.
 */
#include "core/rules/tile_colours.h"

#include <stdexcept>

namespace okey::rules {

const Color& TileColours::of(TileColour colour) const {
    switch (colour) {
        case TileColour::red:
            return red;
        case TileColour::black:
            return black;
        case TileColour::blue:
            return blue;
        case TileColour::yellow:
            return yellow;
    }
    // Reached only by a value outside the four enumerators, such as a cast integer.
    throw std::out_of_range("tile colour");
}

}  // namespace okey::rules
