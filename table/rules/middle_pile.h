#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The counter on the middle pile. The server does not send it with each draw; the client counts
// down from the size of the pile after the deal.
namespace okey::rules {

// `tileCount`: tiles left in the middle pile right after the deal; 0 for a table not yet started.
std::uint8_t tileCount(std::uint8_t playerLen);

// The counter at the start of a hand: "T" while the player sits alone.
std::string pileTextAtHandStart(std::uint8_t playerLen);

// The counter after someone draws: one less, and a pile drawn empty shows its full size again.
// An empty counter stays empty; a counter that is not a number throws fmt::FormatError.
std::string pileTextAfterDraw(std::string_view pileText, std::uint8_t playerLen);

}  // namespace okey::rules
