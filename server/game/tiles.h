#pragma once

#include <cstdint>
#include <vector>

namespace okey::server {

// Tile ids as on the wire: 1..52 and 53..104 are the two sets of numbered tiles, 105 and 106 the
// fake okeys. A face is 1..52: red 1..13, black 14..26, blue 27..39, yellow 40..52.
using TileId = int;
using Face = int;

constexpr TileId kFirstTile = 1;
constexpr TileId kLastTile = 106;
constexpr int kTileCount = 106;

enum class Colour { red = 0, black = 1, blue = 2, yellow = 3 };

// The small ones are inline: the solver and the bots ask them on every step of a search.
constexpr bool isValidTile(TileId id) {
    return id >= kFirstTile && id <= kLastTile;
}
constexpr bool isFakeOkey(TileId id) {
    return id == 105 || id == 106;
}
// The printed face of a numbered tile; a fake okey has none (0).
constexpr Face printedFace(TileId id) {
    if (id >= 1 && id <= 52) return id;
    if (id >= 53 && id <= 104) return id - 52;
    return 0;
}
constexpr Colour colourOf(Face face) {
    return static_cast<Colour>((face - 1) / 13);
}
constexpr int numberOf(Face face) {  // 1..13
    return (face - 1) % 13 + 1;
}
constexpr Face faceOf(Colour colour, int number) {
    return static_cast<int>(colour) * 13 + number;
}

// The okey is the tile after the indicator within its colour, 13 wrapping to 1.
Face okeyFaceFor(Face indicatorFace);

// How a tile counts in a hand once the okey is known: a real okey is wild, a fake okey stands for
// the okey's face, every other tile for its printed face.
struct TileRole {
    bool wild = false;
    Face face = 0;
};
constexpr TileRole roleOf(TileId id, Face okeyFace) {
    if (isFakeOkey(id)) return {false, okeyFace};
    const Face face = printedFace(id);
    if (face == okeyFace) return {true, 0};
    return {false, face};
}

std::vector<TileId> allTiles();

}  // namespace okey::server
