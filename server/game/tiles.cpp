#include "server/game/tiles.h"

namespace okey::server {

bool isValidTile(TileId id) {
    return id >= kFirstTile && id <= kLastTile;
}

bool isFakeOkey(TileId id) {
    return id == 105 || id == 106;
}

Face printedFace(TileId id) {
    if (id >= 1 && id <= 52) return id;
    if (id >= 53 && id <= 104) return id - 52;
    return 0;
}

Colour colourOf(Face face) {
    return static_cast<Colour>((face - 1) / 13);
}

int numberOf(Face face) {
    return (face - 1) % 13 + 1;
}

Face faceOf(Colour colour, int number) {
    return static_cast<int>(colour) * 13 + number;
}

Face okeyFaceFor(Face indicatorFace) {
    return indicatorFace % 13 == 0 ? indicatorFace - 12 : indicatorFace + 1;
}

TileRole roleOf(TileId id, Face okeyFace) {
    if (isFakeOkey(id)) return {false, okeyFace};
    Face face = printedFace(id);
    if (face == okeyFace) return {true, 0};
    return {false, face};
}

std::vector<TileId> allTiles() {
    std::vector<TileId> tiles;
    tiles.reserve(kTileCount);
    for (TileId id = kFirstTile; id <= kLastTile; ++id) tiles.push_back(id);
    return tiles;
}

}  // namespace okey::server
