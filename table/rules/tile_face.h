#pragma once

#include "core/rules/tile_colours.h"

// What a tile id shows. The server numbers the 106 physical tiles 1..106: two sets of the 52
// numbered tiles (1..52 and 53..104) and the two fake okeys (105, 106). A face id 1..52 names a
// colour and a number. Ids and faces arrive in server messages, so every function here checks its
// argument and throws std::out_of_range rather than reading past a table.
namespace okey::rules {

inline constexpr int kFirstTileId = 1;
inline constexpr int kLastTileId = 106;
inline constexpr int kFirstFakeOkey = 105;
inline constexpr int kFaceCount = 52;
inline constexpr int kNumbersPerColour = 13;

// An id below 53 or above 104 is its own face id (so a fake okey keeps 105 or 106 until it is
// painted as the okey it stands for); the second set maps onto the first.
int faceOf(int tileId);

// The indicator's face: the id less 52 when above 52. A fake okey is never turned up as the
// indicator, so 105 and 106 give 53 and 54, which okeyFaceFor refuses.
int indicatorFaceOf(int indicatorTileId);

// The okey is the tile after the indicator within its colour; after a 13 comes the 1.
int okeyFaceFor(int indicatorFace);

TileColour colourOf(int face);  // face 1..52
int numberOf(int face);         // face 1..52, gives 1..13

}  // namespace okey::rules
