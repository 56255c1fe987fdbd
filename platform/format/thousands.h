#pragma once

#include <cstdint>
#include <string>

namespace okey::fmt {

// Counts and chip amounts as the game shows them ("{0:#,###0}" under tr-TR): thousands grouped
// with '.', no decimals, a leading ASCII '-' for negatives. 12345 → "12.345".
std::string formatThousands(std::int64_t value);

}  // namespace okey::fmt
