#pragma once

#include <string>
#include <string_view>

// The short forms of chip counts and names that seat views, leaderboards and profiles show where
// there is room for only a few characters.
namespace okey::rules {

// `subScore`: a chip count (decimal text of a 64-bit integer, maybe with a leading '-') cut to
// thousands with "M" or to millions with "MR", the kept digits grouped as usual:
// "1234567" → "1.234M", "1234567890" → "1.234MR", "-12345678" → "-12.345M", "12345" → "12.345".
// The cut counts the characters of the text, so the '-' takes one digit's place. The whole text
// must be such a number, else fmt::FormatError is thrown; a cut never hides a bad tail.
std::string subScore(std::string_view score);

// `dotSim`: a name of 12 characters or more is cut to 11 (to 10 when the 11th is a space) and
// ends in ".". Characters, not bytes: Turkish letters count once.
std::string dotSim(std::string_view name);

}  // namespace okey::rules
