#pragma once

#include <string>
#include <string_view>

// The options of a table (the one being created, the one being joined, and the tables that
// friend-list entries and invitations point to) and the status lines shown at a table.
namespace okey::rules {

struct FriendGame {
    bool seri = false;        // fast game: shorter turns
    bool gostergeli = false;  // game with indicator
    bool dual = false;        // two-player table

    bool operator==(const FriendGame&) const = default;
};

// Friend and invitation messages carry the options as numbers ("1" or "0"); any number but 0 is
// on. A text that is not a number throws fmt::FormatError.
FriendGame friendGameFromFields(std::string_view s, std::string_view g, std::string_view d);

// The table-type line under the status line at the table: "Seri, Göstergeli " and so on.
std::string tableTypeText(const FriendGame& options);

// The status line of a table opened or joined before its hand begins, and of a spectator.
inline constexpr std::string_view kWaitingForOpponentsText = "Rakip(ler) Bekleniyor...";
inline constexpr std::string_view kSpectatorText = "Bu Masada İzleyicisiniz....";

}  // namespace okey::rules
