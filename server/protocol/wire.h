#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "server/game/tiles.h"

namespace okey::server {

struct Account;
struct Complaint;

// Every frame the server sends is built here, each wire text once.
namespace wire {

struct SeatEntry {
    int seat = 0;
    std::string name;
    int64_t chips = 0;
    uint64_t uid = 0;
    int64_t pid = 0;
};

struct SpectatorEntry {
    std::string name;
    int64_t chips = 0;
    uint64_t uid = 0;
    int64_t pid = 0;
};

struct TableEntry {
    int64_t id = 0;
    std::string name;
    int players = 0;
    int64_t stake = 0;
    int64_t pot = 0;
    bool fast = false;
    bool indicator = false;
    bool running = false;
    bool dual = false;
};

struct ScoreEntry {
    int seat = 0;
    int64_t chips = 0;
    int64_t pid = 0;
};

// What the statistics panel shows of a player ("ps").
struct StatsEntry {
    int64_t pid = 0;
    int64_t won = 0;
    int64_t lost = 0;
    int64_t maxWin = 0;
    int64_t maxChips = 0;
    std::string standing;  // "sv.": a line of our own under the numbers
    std::string lastSeen;  // a date and time text
};

// A row of a leaderboard: the player and the figure he is ranked by (chips won in the week,
// hands played; the chips themselves on the all-time board).
struct RankEntry {
    std::string name;
    uint64_t uid = 0;
    int64_t pid = 0;
    int64_t chips = 0;
    int64_t figure = 0;
};

// A person in a table's players box ("goz"); an empty name is a free seat.
struct PlaceEntry {
    std::string name;
    uint64_t uid = 0;
    int64_t pid = 0;
    int64_t chips = 0;
};

// Staff tools: the panel's figures ("admin").
struct StaffFigures {
    int64_t socialOnline = 0;  // "face"
    int64_t deviceOnline = 0;  // "dev"
    int64_t waitingComplaints = 0;
    std::string info;  // the line above the last logins
};

// What a staff member's look-up shows of a player ("userq"). Moments in Unix seconds.
struct PlayerReport {
    std::string name;
    uint64_t uid = 0;
    int64_t chips = 0;
    int64_t won = 0;
    int64_t lost = 0;
    int64_t left = 0;
    int64_t maxChips = 0;
    int64_t maxWin = 0;
    int64_t registered = 0;
    int64_t lastSeen = 0;
    int64_t onlineToday = 0;  // seconds
    int64_t onlineTotal = 0;  // seconds
    bool bonusTaken = false;  // today's daily bonus
    int banType = -1;         // the sanction in force ("bantype"); -1: none
    int64_t banUntil = 0;
};

// A moment as Turkey's clocks show it, in ISO 8601 with its offset: 2024-05-01T09:05:00+03:00.
std::string turkeyTime(int64_t unixSeconds);

std::string com(const char* code);
std::string toast(const std::string& text);
std::string online(int64_t count);
std::string roomCounts(const std::array<int64_t, 6>& counts);
std::string loginReply(const Account& account);
std::string nameSaved(const std::string& name);
std::string gameList(const std::vector<TableEntry>& tables);
// Join accepted, with the table's id, stake and kind as the game list tells them, so a client
// seated back after a lost link knows the table without having picked it from the list.
std::string joined(const TableEntry& table);
std::string players(const std::vector<SeatEntry>& seated, int turn);
std::string spectators(const std::vector<SpectatorEntry>& watching);
std::string handStart(TileId indicator, int64_t stake, int64_t pot);
std::string snapshot(TileId indicator, int64_t stake, int64_t pot, size_t pile, int turn);
std::string rack(const std::vector<TileId>& tiles);
std::string rehand(const std::vector<TileId>& tiles);
std::string turn(int seat);
std::string ownDraw(TileId tile, int seat);
std::string otherDraw(int seat);
std::string taken(int seat, TileId tile);
std::string discarded(TileId tile, int from, int next);
std::string autoDiscard(TileId tile);
std::string indicatorBonus(const std::string& name, int64_t amount, int64_t pot, int seat);
std::string goingPairs(const std::string& name, int seat);
std::string alreadyPairs(const std::string& name, int seat);
std::string pairsWin(int64_t amount, const std::string& name);
std::string shownHand(const std::vector<std::vector<TileId>>& groups, TileId finishing, int seat);
std::string scores(const std::vector<ScoreEntry>& entries);
std::string chat(int seat, const std::string& name, const std::string& line);
std::string pot(int64_t amount);
std::string rank(int64_t place);

// Chat, friends, invitations and profiles.
std::string friends(const std::vector<Account>& list);
std::string friendOnline(int64_t pid);
std::string friendOffline(int64_t pid);
std::string friendRemoved(int64_t pid);
// A friend sat down at `table` of the room with index `roomIndex` (room - 1), or left it.
std::string friendAtTable(int64_t pid, const TableEntry& table, int roomIndex);
std::string friendLeftTable(int64_t pid);
std::string friendChips(int64_t pid, int64_t chips);
std::string friendRequest(const Account& asker);
std::string requestAccepted(const std::string& name);
// A friend chat line: `pid` is the friend the conversation is with, `own` marks the writer's
// own line echoed back to him.
std::string friendChat(const std::string& line, int64_t pid, bool own);
std::string invitation(const TableEntry& table, const Account& inviter);
std::string inviteCandidates(const std::vector<Account>& candidates);
std::string tablePlaces(const std::vector<PlaceEntry>& places);
std::string stats(const StatsEntry& entry);

// Staff tools and sanctions.
// The sanction of kind `banType` (mute 0, bans 1 and 2, warning 3, suspension 4) and its date.
std::string sanctionNotice(int banType, int64_t at);
std::string staffFigures(const StaffFigures& figures);
std::string lastLogins(const std::vector<Account>& players);
std::string complaints(const std::vector<Complaint>& list);
// Chip purchases: this server sells none, so the list is always empty.
std::string purchases();
std::string playerReport(const PlayerReport& report);
// Accounts that look like the same person ("userdip"), and a player's friends ("userfc").
std::string sameAccounts(const std::vector<Account>& accounts);
std::string friendsOfPlayer(const std::vector<int64_t>& friendIds);

// The daily bonus and the rewarded advert: an offer of `amount`, or `amount` credited.
std::string bonusOffer(int64_t amount);
std::string bonusCredited(int64_t amount);
std::string advertOffer(int64_t amount);
std::string advertCredited(int64_t amount);
// The player's own balance outside a hand (no seat), as the lobby's chip counter takes it.
std::string ownChips(int64_t pid, int64_t chips);

// Gifts and leaderboards.
// A gift to the player in seat `to`; `from` is the sender's seat, or his name when he watches.
std::string gift(int64_t gift, const std::string& from, int to);
std::string leaders(const std::vector<RankEntry>& best);
// `lastWeek` is the winner of the week before; nobody, when it has no name.
std::string weekly(const std::vector<RankEntry>& best, const RankEntry& lastWeek);
std::string experience(const std::vector<RankEntry>& best);

}  // namespace wire
}  // namespace okey::server
