#pragma once

#include <cstdint>
#include <string>

#include "server/clock.h"
#include "server/store/ranking_store.h"

namespace okey::server {

// The three leaderboards the client asks for (["leaders"], ["weekly"], ["tecrube"]), each
// answered as one frame, and the weekly figures kept up at every hand's end. The week is
// Turkey's, by the server's clock. Called from any strand: it keeps nothing but the store.
class Rankings {
  public:
    // The rows each board shows: a podium of three and 28 rows, or 31 rows.
    static constexpr size_t kRows = 31;

    Rankings(Database& db, const Clock& clock);

    std::string leaders();
    // This week's best, and last week's winner.
    std::string weekly();
    std::string experience();

    // A hand's chips have moved: it counts in the week it ended in.
    void handSettled(int64_t hand);

  private:
    const Clock& m_clock;
    RankingStore m_store;
};

}  // namespace okey::server
