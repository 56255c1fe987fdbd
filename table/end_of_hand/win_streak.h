#pragma once

#include <optional>
#include <string>

// What the table says when the local player wins hands in a row. The chat log and the side notice
// word the fourth and fifth wins differently; both wordings are the game's own.
namespace okey::table {

struct StreakTexts {
    std::string logLine;  // appended to the chat log after its time stamp
    std::string notice;   // the side notice
};

// Nothing for a first win; from the second on, the texts for `woncount` hands in a row.
std::optional<StreakTexts> winStreakTexts(int woncount);

}  // namespace okey::table
