#pragma once

#include <cstdint>

namespace okey::server {

constexpr int kRoomCount = 6;

bool isRoom(int room);
int64_t roomMinimum(int room);
// A player enters a room with at least twice its minimum.
bool mayEnterRoom(int room, int64_t chips);

// The stake slider of the table-creation panel: its range in each room depends on the chips.
struct StakeRange {
    int64_t low = 0;
    int64_t high = 0;
};
StakeRange stakeRange(int room, int64_t chips);
// Within the room's slider range and at most half the player's chips.
bool isAllowedStake(int room, int64_t stake, int64_t chips);

}  // namespace okey::server
