#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/rules/table_options.h"

// The list of open tables in the lobby: what each row shows for an entry of "gamelist", what a
// tap on a row joins, and the player counts of the rooms.
namespace okey::lobby {

// The list content is made with this many rows, reused by every list; longer lists add rows.
inline constexpr std::size_t kReusableListRows = 50;
inline constexpr float kOpenRowOpacity = 0.94f;
inline constexpr float kLockedRowOpacity = 0.5f;

// One element of "gamelist", every field as the server wrote it.
struct TableListEntry {
    std::string gameId;
    std::string name;
    std::string kisi;        // players at the table
    std::string ucret;       // stake
    std::string canak;       // pot
    std::string seri;        // "1": fast game
    std::string gostergeli;  // "1": game with indicator
    std::string lock;        // "1": a hand is running
    std::string dual;        // "1": two-player table
};

struct TableListRow {
    // The row's `StatusScript`: pot, table id and stake.
    std::string nomre;
    std::string uniq;
    std::string chip;
    // The three labels: name, players, stake.
    std::string nameText;
    std::string playersText;
    std::string stakeText;
    bool fastIconShown = false;
    bool indicatorIconShown = false;
    // A table in play is dimmed; a two-player table cannot be joined from the list.
    bool locked = false;
    bool interactable = true;
};

// The stake is read as a 32-bit integer; a stake that is not one throws fmt::FormatError.
TableListRow tableListRow(const TableListEntry& entry);

// Reused rows get both the opacity and the interactivity of their entry. A row made for an entry
// after the fiftieth starts as the template and is only touched where the entry differs from it
// (dimmed, or not interactable); nullopt leaves the template's value.
std::optional<float> rowOpacity(const TableListRow& row, std::size_t index);
std::optional<bool> rowInteractable(const TableListRow& row, std::size_t index);

// The name of the row made for entry `index` (50 and above).
std::string preListRowName(std::size_t index);

// The list asks for itself again 9 s after each arrival, at this wall-clock second (0..59).
int nextListRequestSecond(int second);

// "ioo": the player count under a room, empty for a room nobody plays in. A count that is not a
// number throws fmt::FormatError.
std::string roomPlayerCountText(std::string_view count);

// A tapped row as the scene shows it.
struct TappedRow {
    std::string uniq;
    std::string chip;
    bool fastIconShown = false;
    bool indicatorIconShown = false;
    bool interactable = true;
};

struct TableJoin {
    rules::FriendGame options;  // become the controller's `seri`, `gostergeli`, `dual`
    std::string gameId;         // `joinGame`'s table id
    std::string ucret;          // `joinGame`'s stake
    std::string potText;  // the pot label of `CanakObj` shows the stake until the table's own pot
};

// A row with no table id (an empty row) joins nothing.
std::optional<TableJoin> joinFromRow(const TappedRow& row);

// `joinGame`'s stake label of `CanakObj`: the stake read as a 64-bit integer. A stake that is not
// a number throws fmt::FormatError.
std::string joinStakeText(std::string_view ucret);

}  // namespace okey::lobby
