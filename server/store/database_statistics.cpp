/*
 * Adds one finished hand to the running counts of each listed account, through a single upsert
 * that is reset and rebound for each.
 */
#include "server/store/database_internal.h"

// Hands played and won per account.
namespace okey::server {

const char* const kStatisticsSchema = R"sql(
CREATE TABLE IF NOT EXISTS stats (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    played INTEGER NOT NULL DEFAULT 0,
    won INTEGER NOT NULL DEFAULT 0
);
)sql";

void Database::recordPlayed(sqlite3* db, const std::vector<int64_t>& played,
                            std::optional<int64_t> winner) {
    Statement upsert(db,
                     "INSERT INTO stats (account_id, played, won) VALUES (?, 1, ?) "
                     "ON CONFLICT(account_id) DO UPDATE SET played = played + 1, "
                     "won = won + excluded.won",
                     *m_statements);
    for (int64_t account : played) {
        upsert.reset();
        // Binds 1 for the winner and 0 for the others. With no winner everyone gets 0, so `won`
        // stays as it was.
        upsert.bind(1, account).bind(2, static_cast<int64_t>(winner && *winner == account)).run();
    }
}

}  // namespace okey::server
