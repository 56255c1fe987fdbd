#pragma once

#include <cstdint>
#include <string>

namespace okey::server {

// Names for new guest accounts and for bots: Turkish first names with digits. guestName makes
// a few tens of thousands of names, so it only offers the first tries.
std::string guestName(uint64_t random);
std::string botName(uint64_t random);

// The guest names beyond those: "Misafir" with a number that only grows. They start above the
// four-digit numbers guestName gives "Misafir", so the two never meet.
constexpr uint64_t kFirstNumberedGuest = 10000;
std::string numberedGuestName(uint64_t number);

}  // namespace okey::server
