#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace okey {

// The game's sound clips, made in code at start-up: mono 16-bit samples at the given rate.
// Every clip starts and ends at silence so overlapping one-shots never click.
const std::vector<std::string>& clipNames();
// Empty for a name that is not a clip.
std::vector<std::int16_t> synthesizeClip(std::string_view name, int sampleRate);

}  // namespace okey
