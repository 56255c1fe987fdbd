#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The six rooms of the lobby, each with a minimum stake. A room is open to a player who holds at
// least twice its minimum; the chip counts are compared as 64-bit integers.
namespace okey::rules {

inline constexpr int kRoomCount = 6;

// `roomMinArr`: the minimum stake of rooms 1..6.
inline constexpr std::array<std::int64_t, kRoomCount> roomMinArr = {5,      100,    10000,
                                                                    100000, 200000, 1000000};

// Room numbers out of 1..6 throw std::out_of_range.
std::int64_t roomMinimum(int room);
std::int64_t roomEntryThreshold(int room);
bool canEnterRoom(int room, std::int64_t chips);

// `checkRoomLock`: element k − 1 tells whether room k shows its lock icon.
std::array<bool, kRoomCount> roomLocks(std::int64_t chips);

// The last room is kept under the player's pid followed by "_roomid".
std::string roomSettingKey(std::string_view pid);
// The room a login opens: the stored one, read as a 16-bit integer, or room 1 when none is stored.
// A stored text that is not a number throws fmt::FormatError.
int storedRoomOrDefault(std::optional<std::string_view> storedRoom);

// What `switchRoom` does with a room number besides remembering it as `currentRoomid`.
struct RoomSwitch {
    // The notice shown instead of asking for a room the player cannot enter.
    std::optional<std::string> refusal;
    // Whether `{"l":` room `}` goes out, the room is stored and the list spinner starts.
    bool request = false;
};

// `roomName` is the text on the room's own label. Room numbers above 6 are not checked and are
// asked for anyway, as the server answers them; 0 and below are never sent.
RoomSwitch switchRoom(int room, std::int64_t chips, std::string_view roomName);

// The notice of a refused room: its name, then the chips it asks for.
std::string roomRefusalText(int room, std::string_view roomName);

}  // namespace okey::rules
