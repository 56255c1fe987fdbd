/*
 * Holds the chip thresholds of the rooms and derives from them who may enter and what he may
 * stake.
 */
#include "server/lobby/rooms.h"

#include <array>
#include <cstddef>

namespace okey::server {
namespace {

constexpr std::array<int64_t, kRoomCount> kMinimums = {5, 100, 10000, 100000, 200000, 1000000};

}  // namespace

bool isRoom(int room) {
    return room >= 1 && room <= kRoomCount;
}

int64_t roomMinimum(int room) {
    // at() throws std::out_of_range for a room outside 1 to 6.
    return kMinimums.at(static_cast<std::size_t>(room - 1));
}

bool mayEnterRoom(int room, int64_t chips) {
    return chips >= 2 * roomMinimum(room);
}

StakeRange stakeRange(int room, int64_t chips) {
    const int64_t half = chips / 2;
    switch (room) {
        case 1:
            return {5, 100};
        case 2:
            return {100, 500};
        case 3:
            return {10000, chips >= 100000 ? 50000 : half};
        case 4:
            return {100000, chips >= 1000000 ? 500000 : half};
        case 5:
            return {200000, chips >= 2000000 ? 1000000 : half};
        case 6:
            return {1000000, chips >= 400000000 ? 200000000 : half};
        default:
            // Low above high: a range no stake fits.
            return {0, -1};
    }
}

bool isAllowedStake(int room, int64_t stake, int64_t chips) {
    if (!isRoom(room)) return false;
    const StakeRange range = stakeRange(room, chips);
    // The half still matters where the upper limit is fixed: in room 1 with 150 chips the range
    // ends at 100, but 75 is the most allowed.
    return stake >= range.low && stake <= range.high && stake <= chips / 2;
}

}  // namespace okey::server
