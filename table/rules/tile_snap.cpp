/*
 * Maps a second to a clip path, testing multiples of three first: 9 gives tile1, 7 gives tile3 and
 * 8 gives tile2.
 */
#include "table/rules/tile_snap.h"

#include <stdexcept>
#include <string>

namespace okey::rules {

std::string_view tileSnapClip(int second) {
    if (second < 0 || second > 59) {
        throw std::out_of_range("second out of 0..59: " + std::to_string(second));
    }
    if (second % 3 == 0) return "Audio/tile1";
    return second % 2 == 1 ? "Audio/tile3" : "Audio/tile2";
}

}  // namespace okey::rules
