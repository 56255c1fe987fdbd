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

bool isValidTile(TileId id);
bool isFakeOkey(TileId id);
// The printed face of a numbered tile; a fake okey has none (0).
Face printedFace(TileId id);
Colour colourOf(Face face);
int numberOf(Face face);  // 1..13
Face faceOf(Colour colour, int number);

// The okey is the tile after the indicator within its colour, 13 wrapping to 1.
Face okeyFaceFor(Face indicatorFace);

// How a tile counts in a hand once the okey is known: a real okey is wild, a fake okey stands for
// the okey's face, every other tile for its printed face.
struct TileRole {
    bool wild = false;
    Face face = 0;
};
TileRole roleOf(TileId id, Face okeyFace);

std::vector<TileId> allTiles();

}  // namespace okey::server
