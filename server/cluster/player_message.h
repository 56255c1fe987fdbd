#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace okey::server {

// What one node asks of another about a player it holds: hand him a frame, sanction him, or let
// him go since he logged in elsewhere. On the bus as one line of text, "okey1 KIND ACCOUNT ...",
// read back by readPlayerMessage, which trusts nothing of it.
struct PlayerMessage {
    enum class Kind {
        frame,      // hand `frame` to his session
        idleFrame,  // the same, only while he is in the lobby at no table (an invitation)
        sanction,   // the notice `banType` until `date`; with `logOut` his login ends
        displaced,  // he logged in on the sending node: this one lets him go, his friends hear
                    // nothing
    };

    Kind kind = Kind::frame;
    int64_t account = 0;
    std::string frame;  // a JSON object, for frame and idleFrame
    int banType = 0;
    int64_t date = 0;
    bool logOut = false;
};

// Frames a node hands on are the server's own notices, small; anything longer is not one.
inline constexpr size_t kPlayerMessageMostBytes = 64 * 1024;

std::string writePlayerMessage(const PlayerMessage& message);
// Nothing for a message that is not one of ours: another version, an unknown kind, an account
// that is no positive number, a frame that is no JSON object, a sanction out of range.
std::optional<PlayerMessage> readPlayerMessage(std::string_view text);

}  // namespace okey::server
