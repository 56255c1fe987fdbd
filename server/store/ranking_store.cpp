#include "server/store/ranking_store.h"

#include <mutex>
#include <string>

#include "server/store/account_row.h"
#include "server/store/sql.h"

namespace okey::server {
namespace {

std::vector<Ranked> readBoard(Statement& q) {
    std::vector<Ranked> board;
    while (q.step()) board.push_back({accountAt(q), q.integer(5)});
    return board;
}

}  // namespace

RankingStore::RankingStore(Database& store) : m_store(store) {}

std::vector<Ranked> RankingStore::byChips(size_t limit) {
    auto reader = m_store.reader();
    Statement q(reader.db, std::string("SELECT ") + kAccountColumns +
                               ", a.chips FROM accounts a WHERE a.bot = 0 "
                               "ORDER BY a.chips DESC, a.id LIMIT ?");
    q.bind(1, static_cast<int64_t>(limit));
    return readBoard(q);
}

std::vector<Ranked> RankingStore::byHandsPlayed(size_t limit) {
    auto reader = m_store.reader();
    // CROSS JOIN keeps the left table outside (SQLite never reorders it), so the walk goes down
    // the hands played instead of joining every player's account and sorting them all.
    Statement q(reader.db, std::string("SELECT ") + kAccountColumns +
                               ", s.played FROM stats s CROSS JOIN accounts a "
                               "WHERE a.id = s.account_id AND a.bot = 0 AND s.played > 0 "
                               "ORDER BY s.played DESC, s.account_id LIMIT ?");
    q.bind(1, static_cast<int64_t>(limit));
    return readBoard(q);
}

std::vector<Ranked> RankingStore::byWeek(int64_t weekStart, size_t limit) {
    auto reader = m_store.reader();
    Statement q(reader.db, std::string("SELECT ") + kAccountColumns +
                               ", w.won FROM weekly_results w CROSS JOIN accounts a "
                               "WHERE a.id = w.account_id AND w.week_start = ? AND w.won > 0 "
                               "ORDER BY w.won DESC, w.account_id LIMIT ?");
    q.bind(1, weekStart).bind(2, static_cast<int64_t>(limit));
    return readBoard(q);
}

void RankingStore::recordHand(int64_t hand, int64_t weekStart) {
    // After the hand's own rows, which are queued before it.
    m_store.post([hand, weekStart](SqlConnection* db) {
        // A hand's rows are a handful (its stakes, the pot, doubled stakes, an indicator
        // bonus), found by the ledger's index on the hand.
        Statement q(db,
                    "INSERT INTO weekly_results (week_start, account_id, won) "
                    "SELECT ?, l.account_id, SUM(l.delta) FROM ledger l "
                    "JOIN accounts a ON a.id = l.account_id "
                    "WHERE l.hand_id = ? AND a.bot = 0 GROUP BY l.account_id "
                    "ON CONFLICT (week_start, account_id) "
                    "DO UPDATE SET won = weekly_results.won + excluded.won");
        q.bind(1, weekStart).bind(2, hand).run();
    });
}

}  // namespace okey::server
