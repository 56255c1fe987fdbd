#pragma once

#include <cstdint>
#include <vector>

namespace okey {

// A RIFF/WAVE file in memory (PCM, 16-bit, mono), so the mixer converts it to the device format.
std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace okey
