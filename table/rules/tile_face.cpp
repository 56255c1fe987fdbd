/*
 * Maps tile ids to faces and splits a face into colour and number, relying on faces being numbered
 * in blocks of 13 per colour. Each function checks its argument before any arithmetic, so a value
 * out of range throws instead of giving a plausible result.
 */
#include "table/rules/tile_face.h"

#include <stdexcept>
#include <string>

namespace okey::rules {
namespace {

void checkTileId(int tileId, const char* what) {
    if (tileId < kFirstTileId || tileId > kLastTileId) {
        throw std::out_of_range(std::string(what) + " out of 1..106: " + std::to_string(tileId));
    }
}

void checkFace(int face) {
    if (face < 1 || face > kFaceCount) {
        throw std::out_of_range("tile face out of 1..52: " + std::to_string(face));
    }
}

}  // namespace

int faceOf(int tileId) {
    checkTileId(tileId, "tile id");
    if (tileId < 53 || tileId > 104) return tileId;
    return tileId - kFaceCount;
}

int indicatorFaceOf(int indicatorTileId) {
    checkTileId(indicatorTileId, "indicator tile id");
    return indicatorTileId > kFaceCount ? indicatorTileId - kFaceCount : indicatorTileId;
}

int okeyFaceFor(int indicatorFace) {
    checkFace(indicatorFace);
    // Face 13 closes its colour and wraps to 13 - 12 = 1, while face 14 gives 15.
    return indicatorFace % kNumbersPerColour == 0 ? indicatorFace - (kNumbersPerColour - 1)
                                                  : indicatorFace + 1;
}

TileColour colourOf(int face) {
    checkFace(face);
    return static_cast<TileColour>((face - 1) / kNumbersPerColour);
}

int numberOf(int face) {
    checkFace(face);
    // Counting from zero first keeps the highest number from becoming 0: face 26 gives 25 % 13 + 1
    // = 13.
    return (face - 1) % kNumbersPerColour + 1;
}

}  // namespace okey::rules
