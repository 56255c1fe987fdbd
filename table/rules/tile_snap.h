#pragma once

#include <string_view>

namespace okey::rules {

// `tileSnap` picks one of three placing sounds by the wall clock's current second (0..59), so
// that a run of moves does not repeat one clip. A second out of 0..59 throws std::out_of_range.
std::string_view tileSnapClip(int second);

}  // namespace okey::rules
