#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/scene/math.h"

// The two arrangement buttons under the rack: runs by colour (`seriDiz`) and pairs (`ciftDiz`).
// Both work on the tiles' `chip` texts (the face id, or for a fake okey the okey's face id) and
// give each tile its new slot; the scene slides the tiles there.
namespace okey::rules {

// With this many tiles or fewer the buttons only animate and sound.
inline constexpr std::size_t kMinTilesToArrange = 9;
constexpr bool canArrange(std::size_t rackTiles) {
    return rackTiles > kMinTilesToArrange;
}

// The order the buttons sort the rack in: `chip` compared as text, stably. So red 10..13 come
// between red 1 and red 2 ("1" < "10" < "13" < "2"); the other colours' two-digit faces sort as
// numbers. Gives the indices of chips in their new order.
std::vector<std::size_t> textOrder(std::span<const std::string> chips);

// `seriDiz` over chips already in text order: red then black in the top row, blue then yellow in
// the bottom row, each colour in sorted order and one free column between the two colours of a
// row. When red and black come to exactly 14 the last black goes to bottom column 0, otherwise
// when blue and yellow do, the last yellow goes to top column 0. A tile whose slot would lie past
// column 13 or on a slot already given moves to the other row's first free columns, in order.
// A face above 52 (an invalid tile) stays where it is: nullopt. A chip that is not a number
// throws fmt::FormatError.
std::vector<std::optional<Vec2>> seriDiz(std::span<const std::string> sortedChips);

// `ciftDiz` over chips already in text order: neighbours with the same chip make a pair. Pair k
// takes columns k and k + 1, pairs alternating between the top and bottom row; singles fill the
// bottom row from the right, and one that would fall left of column 0 goes to top column 0.
std::vector<Vec2> ciftDiz(std::span<const std::string> sortedChips);

}  // namespace okey::rules
