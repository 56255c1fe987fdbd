#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "server/store/database.h"

namespace okey::server {

// A player's place on a leaderboard: the account, and the figure he is ranked by.
struct Ranked {
    Account account;
    int64_t figure = 0;
};

// The leaderboards, best first; bots are never ranked and equal figures go by the older
// account. Each query reads at most `limit` rows along an index (plus the bots it skips), so it
// costs the same with 100 accounts or 100,000. Shares the store's connection and lock.
class RankingStore {
  public:
    explicit RankingStore(Database& store);

    // By chips held.
    std::vector<Ranked> byChips(size_t limit);
    // By hands played, of those who played one.
    std::vector<Ranked> byHandsPlayed(size_t limit);
    // By chips won in the week that began at `weekStart`, of those who won more than they lost.
    std::vector<Ranked> byWeek(int64_t weekStart, size_t limit);

    // Adds what a settled hand brought or cost each of its players (every ledger row of the
    // hand) to their week's figure.
    void recordHand(int64_t hand, int64_t weekStart);

  private:
    Database& m_store;
};

}  // namespace okey::server
