/*
 * Decides which lobby rooms a chip count opens and what a switch of room leads to. The lock icons
 * and switchRoom both rest on canEnterRoom, so an icon and a refusal agree for the same chips.
 */
#include "core/rules/rooms.h"

#include <stdexcept>

#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"

namespace okey::rules {

std::int64_t roomMinimum(int room) {
    if (room < 1 || room > kRoomCount) {
        throw std::out_of_range("room " + std::to_string(room) + " is not one of 1..6");
    }
    // Rooms count from 1 and the array from 0: room 3 reads element 2, 10000, which makes its
    // entry threshold 20000.
    return roomMinArr[static_cast<std::size_t>(room - 1)];
}

std::int64_t roomEntryThreshold(int room) {
    return 2 * roomMinimum(room);
}

bool canEnterRoom(int room, std::int64_t chips) {
    return chips >= roomEntryThreshold(room);
}

std::array<bool, kRoomCount> roomLocks(std::int64_t chips) {
    std::array<bool, kRoomCount> locks{};
    for (int room = 1; room <= kRoomCount; ++room) {
        locks[static_cast<std::size_t>(room - 1)] = !canEnterRoom(room, chips);
    }
    return locks;
}

std::string roomSettingKey(std::string_view pid) {
    return std::string(pid) + "_roomid";
}

int storedRoomOrDefault(std::optional<std::string_view> storedRoom) {
    return storedRoom ? fmt::parseInt16(*storedRoom) : 1;
}

std::string roomRefusalText(int room, std::string_view roomName) {
    return std::string(roomName) + ", giriş için " +
           fmt::formatThousands(roomEntryThreshold(room)) + " puan gerekli";
}

RoomSwitch switchRoom(int room, std::int64_t chips, std::string_view roomName) {
    // The range test must come first, since canEnterRoom throws for a room outside 1..6. Room 2
    // needs 200 chips: 199 gives the refusal, 200 the request.
    if (room >= 1 && room <= kRoomCount && !canEnterRoom(room, chips)) {
        return {.refusal = roomRefusalText(room, roomName), .request = false};
    }
    return {.refusal = std::nullopt, .request = room > 0};
}

}  // namespace okey::rules
