#pragma once

#include <string>
#include <vector>

#include "platform/json/json.h"

// The players and spectators lists as the server sends them, read and checked in one go so that a
// bad entry is refused before any seat view changes.
namespace okey::table {

struct PlayerEntry {
    int p = 0;  // seat 1..4; other seats are passed over
    std::string name;
    std::string score;
    std::string uid;
    std::string pid;
    bool mobile = false;
    // The chip label and the own balance as they will be shown.
    std::string chipLabel;
    std::string chipButton;
};

// A seat or a score that is not a number throws fmt::FormatError; entries with a seat outside
// 1..4 are read but not checked further, as nothing shows them.
std::vector<PlayerEntry> playerEntries(const json::Value& list);

struct SpectatorEntry {
    std::string name;
    std::string uid;
    std::string pid;
    std::string score;
};

std::vector<SpectatorEntry> spectatorEntries(const json::Value& list);

}  // namespace okey::table
