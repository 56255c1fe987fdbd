/*
 * Turns one random number into a display name: the remainder picks the name and the quotient the
 * digits, so the same input gives the same result.
 */
#include "server/lobby/names.h"

#include <array>

namespace okey::server {
namespace {

constexpr std::array<const char*, 32> kFirstNames = {
    "Ayşe",   "Mehmet",  "Fatma",  "Mustafa", "Emine", "Ahmet",   "Hatice", "Ali",
    "Zeynep", "Hüseyin", "Elif",   "Hasan",   "Özlem", "İbrahim", "Şule",   "Çağla",
    "Gökhan", "Gül",     "Murat",  "Derya",   "Selin", "Burak",   "Ebru",   "Oğuz",
    "Kemal",  "Nur",     "Serkan", "Yasemin", "Cem",   "Tülay",   "Umut",   "Sevgi"};

}  // namespace

std::string guestName(uint64_t random) {
    if (random % 3 == 0) return "Misafir" + std::to_string(1000 + (random / 3) % 9000);
    // Two or three digits, 10 to 999: for 100 the index is 4 and the number 10 + 3, giving
    // Emine13.
    return std::string(kFirstNames[random % kFirstNames.size()]) +
           std::to_string(10 + (random / kFirstNames.size()) % 990);
}

std::string numberedGuestName(uint64_t number) {
    return "Misafir" + std::to_string(number);
}

std::string botName(uint64_t random) {
    return std::string(kFirstNames[random % kFirstNames.size()]) +
           std::to_string(100 + (random / kFirstNames.size()) % 900);
}

}  // namespace okey::server
