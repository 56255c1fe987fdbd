#pragma once

#include "server/game/tiles.h"

namespace okey::server::test_tiles {

// The first set's tile of number n in each colour: red, black, blue, yellow.
constexpr TileId R(int n) {
    return n;
}
constexpr TileId K(int n) {
    return 13 + n;
}
constexpr TileId B(int n) {
    return 26 + n;
}
constexpr TileId Y(int n) {
    return 39 + n;
}

}  // namespace okey::server::test_tiles
