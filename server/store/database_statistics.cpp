/*
 * Counts, per account, hands played, won and left in the stats table, using upserts so a row
 * appears with an account's first counted event. recordPlayed writes on the connection its caller
 * hands it, recordLeft queues a job of its own with post, and handsLeft reads through a reader.
 */
#include "server/store/database_internal.h"

// Hands played, won and left while they ran, per account.
namespace okey::server {

void Database::recordPlayed(SqlConnection* db, const std::vector<int64_t>& played,
                            std::optional<int64_t> winner) {
    Statement upsert(db,
                     "INSERT INTO stats (account_id, played, won) VALUES (?, 1, ?) "
                     "ON CONFLICT(account_id) DO UPDATE SET played = stats.played + 1, "
                     "won = stats.won + excluded.won",
                     *m_statements);
    for (int64_t account : played) {
        upsert.reset();
        // For played {4, 9} and winner 9, account 4 binds 0 and account 9 binds 1; without a
        // winner everyone binds 0.
        upsert.bind(1, account).bind(2, static_cast<int64_t>(winner && *winner == account)).run();
    }
}

void Database::recordLeft(int64_t account) {
    post([this, account](SqlConnection* db) {
        Statement upsert(db,
                         "INSERT INTO stats (account_id, hands_left) VALUES (?, 1) "
                         "ON CONFLICT(account_id) DO UPDATE SET hands_left = stats.hands_left + 1",
                         *m_statements);
        upsert.bind(1, account).run();
    });
}

int64_t Database::handsLeft(int64_t account) {
    auto reader = this->reader();
    Statement q(reader.db, "SELECT hands_left FROM stats WHERE account_id = ?");
    q.bind(1, account);
    return q.step() ? q.integer(0) : 0;
}

}  // namespace okey::server
