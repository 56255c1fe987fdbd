#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace okey::server {

// What a player's statistics panel shows.
struct Profile {
    Account account;
    int64_t won = 0;
    int64_t lost = 0;
    int64_t maxWin = 0;    // the most one hand brought him
    int64_t maxChips = 0;  // the most chips he held at a login or a hand's end
    int64_t lastSeen = 0;  // Unix seconds: his last login, logout or hand's end
};

// One player's part in a finished hand.
struct HandRecord {
    int64_t account = 0;
    int64_t chips = 0;  // his balance after the hand
    bool won = false;
    bool lost = false;   // another player won the hand he paid a stake in
    int64_t gained = 0;  // what the hand brought the winner
};

// Per-account records behind the statistics panel, beside the hands counted by the store's
// settlement (stats.won). Shares the store's connection and lock; times in Unix seconds.
class ProfileStore {
  public:
    explicit ProfileStore(Database& store);

    std::optional<Profile> profile(int64_t account);
    int64_t wins(int64_t account);
    // Names, uids and chips of these accounts; unknown ones are left out.
    std::vector<Account> summaries(const std::vector<int64_t>& accounts);
    // Gives the account the look-alike keys of `name` (look_alike.h); false, and nothing changes,
    // when another account's name reads the same.
    bool claimName(int64_t account, const std::string& name);
    // The account's new name, through the store's writer: its look-alike keys claimed as above
    // and the name itself written in one piece, so a rename racing a sign-up or another rename
    // for the same name leaves it to one. `done` hears 1 once it is in the file, 0 when the name
    // (or one that reads the same) is taken, nothing when the write failed.
    void rename(int64_t account, const std::string& name, Database::Counted done);
    // He was here at `at`, holding `chips`.
    void seen(int64_t account, int64_t at, int64_t chips);
    void recordHand(const std::vector<HandRecord>& players, int64_t at);

  private:
    Database& m_store;
};

}  // namespace okey::server
