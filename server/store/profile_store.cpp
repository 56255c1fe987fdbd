/*
 * Keeps one row of records per account (hands lost, largest win, most chips, last time seen) and
 * joins it with the account and its hand statistics for reading. The reads and seen() work at once
 * under the store's mutex, while recordHand() posts its work to the store, which passes the
 * connection to the lambda. Both writers are upserts, so an account's row appears with its first
 * event and the reads must cope with accounts that have none.
 */
#include "server/store/profile_store.h"

#include <mutex>
#include <string>

#include "server/store/account_row.h"
#include "server/store/sqlite.h"

namespace okey::server {
namespace {

const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS player_records (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    lost INTEGER NOT NULL DEFAULT 0,
    max_win INTEGER NOT NULL DEFAULT 0,
    max_chips INTEGER NOT NULL DEFAULT 0,
    last_seen INTEGER
);
)sql";

}  // namespace

ProfileStore::ProfileStore(Database& store) : m_store(store) {
    std::lock_guard lock(m_store.m_mutex);
    execute(m_store.m_db, kSchema);
}

std::optional<Profile> ProfileStore::profile(int64_t account) {
    std::lock_guard lock(m_store.m_mutex);
    // The LEFT JOINs keep an account without a stats or records row: its figures read as 0 and
    // last_seen falls back to the time the account was made. Only an unknown id yields no row.
    Statement q(m_store.m_db,
                std::string("SELECT ") + kAccountColumns +
                    ", COALESCE(s.won, 0), COALESCE(r.lost, 0), COALESCE(r.max_win, 0), "
                    "COALESCE(r.max_chips, 0), COALESCE(r.last_seen, a.created_at) "
                    "FROM accounts a LEFT JOIN stats s ON s.account_id = a.id "
                    "LEFT JOIN player_records r ON r.account_id = a.id WHERE a.id = ?");
    q.bind(1, account);
    if (!q.step()) return std::nullopt;
    Profile p;
    // The account's own columns take 0 to 4, so a column added to kAccountColumns shifts each
    // index below.
    p.account = accountAt(q);
    p.won = q.integer(5);
    p.lost = q.integer(6);
    p.maxWin = q.integer(7);
    p.maxChips = q.integer(8);
    p.lastSeen = q.integer(9);
    return p;
}

int64_t ProfileStore::wins(int64_t account) {
    std::lock_guard lock(m_store.m_mutex);
    Statement q(m_store.m_db, "SELECT won FROM stats WHERE account_id = ?");
    q.bind(1, account);
    return q.step() ? q.integer(0) : 0;
}

std::vector<Account> ProfileStore::summaries(const std::vector<int64_t>& accounts) {
    std::lock_guard lock(m_store.m_mutex);
    Statement q(m_store.m_db,
                std::string("SELECT ") + kAccountColumns + " FROM accounts a WHERE a.id = ?");
    std::vector<Account> result;
    // Results follow the order of `accounts`, and a repeated id gives a repeated entry.
    for (int64_t id : accounts) {
        q.reset();
        q.bind(1, id);
        if (q.step()) result.push_back(accountAt(q));
    }
    return result;
}

void ProfileStore::seen(int64_t account, int64_t at, int64_t chips) {
    std::lock_guard lock(m_store.m_mutex);
    // The chip record only rises, while last_seen is overwritten: with 500 on record, a visit
    // holding 300 keeps 500 and moves the time.
    Statement q(m_store.m_db,
                "INSERT INTO player_records (account_id, max_chips, last_seen) VALUES (?, ?, ?) "
                "ON CONFLICT (account_id) DO UPDATE SET last_seen = excluded.last_seen, "
                "max_chips = CASE WHEN excluded.max_chips > player_records.max_chips "
                "THEN excluded.max_chips ELSE player_records.max_chips END");
    q.bind(1, account).bind(2, chips).bind(3, at).run();
}

void ProfileStore::recordHand(const std::vector<HandRecord>& players, int64_t at) {
    // The lambda holds its own copies, so the caller's list need not outlive the call.
    m_store.post([players, at](sqlite3* db) {
        Statement upsert(db,
                         "INSERT INTO player_records (account_id, lost, max_win, max_chips, "
                         "last_seen) VALUES (?, ?, ?, ?, ?) ON CONFLICT (account_id) DO UPDATE "
                         "SET lost = player_records.lost + excluded.lost, "
                         "max_win = CASE WHEN excluded.max_win > player_records.max_win "
                         "THEN excluded.max_win ELSE player_records.max_win END, "
                         "max_chips = CASE WHEN excluded.max_chips > player_records.max_chips "
                         "THEN excluded.max_chips ELSE player_records.max_chips END, "
                         "last_seen = excluded.last_seen");
        for (const auto& p : players) {
            upsert.reset();
            upsert.bind(1, p.account).bind(2, static_cast<int64_t>(p.lost ? 1 : 0));
            // Only a winner's gain competes for max_win; the others enter 0, which leaves a record
            // of 900 as it is.
            upsert.bind(3, p.won ? p.gained : 0).bind(4, p.chips).bind(5, at).run();
        }
    });
}

}  // namespace okey::server
