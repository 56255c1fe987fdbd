#pragma once

#include <cstdint>
#include <string>

namespace okey::server {

// Names for new guest accounts and for bots: Turkish first names with digits.
std::string guestName(uint64_t random);
std::string botName(uint64_t random);

}  // namespace okey::server
