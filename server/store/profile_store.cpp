/*
 * Keeps players' records and the look-alike keys that stop two accounts from taking names that
 * read the same. Plain reads go through the store's reader, while renames, logins and finished
 * hands are posted to its writer; claimName alone works at once, under the store's lock in a
 * transaction of its own. Both ways of taking a name first key the accounts added since the last
 * time, then look for a clash, then replace the account's keys.
 */
#include "server/store/profile_store.h"

#include <mutex>
#include <string>

#include "server/protocol/look_alike.h"
#include "server/store/account_row.h"
#include "server/store/sql.h"

namespace okey::server {
namespace {

// Keys the names of the accounts made since the last call (new accounts take the next ids);
// under the lock.
void keyNewNames(SqlConnection* db) {
    // Finds new accounts by the highest id keyed so far, so this must run before any claim. If 6
    // were the highest and account 9 claimed first, accounts 7 and 8 would be passed over from
    // then on.
    Statement fresh(db,
                    "SELECT id, name FROM accounts WHERE id > "
                    "(SELECT COALESCE(MAX(account_id), 0) FROM name_keys) ORDER BY id");
    Statement insert(db, "INSERT INTO name_keys (account_id, exact, folded) VALUES (?, ?, ?)");
    while (fresh.step()) {
        const LookAlikeKeys keys = lookAlikeKeys(fresh.text(1));
        insert.reset();
        insert.bind(1, fresh.integer(0)).bind(2, keys.exact).bind(3, keys.folded).run();
    }
}

}  // namespace

ProfileStore::ProfileStore(Database& store) : m_store(store) {}

std::optional<Profile> ProfileStore::profile(int64_t account) {
    auto reader = m_store.reader();
    Statement q(reader.db, std::string("SELECT ") + kAccountColumns +
                               ", COALESCE(s.won, 0), COALESCE(r.lost, 0), COALESCE(r.max_win, 0), "
                               "COALESCE(r.max_chips, 0), COALESCE(r.last_seen, a.created_at) "
                               "FROM accounts a LEFT JOIN stats s ON s.account_id = a.id "
                               "LEFT JOIN player_records r ON r.account_id = a.id WHERE a.id = ?");
    // Both joins are left joins: an account without a hand or a record still has a profile, with
    // zeros and its creation time as last seen.
    q.bind(1, account);
    if (!q.step()) return std::nullopt;
    Profile p;
    p.account = accountAt(q);
    // accountAt reads the columns of kAccountColumns, which take 0 to 4; a column added there
    // shifts all the numbers below.
    p.won = q.integer(5);
    p.lost = q.integer(6);
    p.maxWin = q.integer(7);
    p.maxChips = q.integer(8);
    p.lastSeen = q.integer(9);
    return p;
}

int64_t ProfileStore::wins(int64_t account) {
    auto reader = m_store.reader();
    Statement q(reader.db, "SELECT won FROM stats WHERE account_id = ?");
    q.bind(1, account);
    // An account without a row in stats has won nothing yet.
    return q.step() ? q.integer(0) : 0;
}

std::vector<Account> ProfileStore::summaries(const std::vector<int64_t>& accounts) {
    std::string ids = "[";
    // Accounts 7 and 9 give "[7,9]": the text is longer than its bracket once an id is in, which
    // brings the comma. No accounts give "[]" and no rows, and an id listed twice comes back
    // twice.
    for (int64_t id : accounts) ids += (ids.size() > 1 ? "," : "") + std::to_string(id);
    ids += "]";
    auto reader = m_store.reader();
    // One query for the whole list, in its order.
    Statement q(reader.db, std::string("SELECT ") + kAccountColumns +
                               " FROM json_each(?) j JOIN accounts a ON a.id = j.value "
                               "ORDER BY j.key");
    q.bind(1, ids);
    std::vector<Account> result;
    while (q.step()) result.push_back(accountAt(q));
    return result;
}

bool ProfileStore::claimName(int64_t account, const std::string& name) {
    const LookAlikeKeys keys = lookAlikeKeys(name);
    std::lock_guard lock(m_store.m_mutex);
    SqlConnection* db = m_store.m_db;
    Transaction tx(db);
    keyNewNames(db);
    {
        Statement taken(db,
                        "SELECT 1 FROM name_keys WHERE (exact = ? OR folded = ?) AND "
                        "account_id <> ? LIMIT 1");
        // The account's own row is left out, so a player may change his name to one that reads
        // like his present one.
        taken.bind(1, keys.exact).bind(2, keys.folded).bind(3, account);
        // Leaves before the commit, so the keys just made for new accounts are not kept either;
        // the next call makes them again.
        if (taken.step()) return false;
    }
    // An account holds one row of keys, so the new name's keys replace the old ones and free the
    // old name for others.
    Statement claim(db,
                    "INSERT INTO name_keys (account_id, exact, folded) VALUES (?, ?, ?) "
                    "ON CONFLICT (account_id) DO UPDATE SET exact = excluded.exact, "
                    "folded = excluded.folded");
    claim.bind(1, account).bind(2, keys.exact).bind(3, keys.folded).run();
    tx.commit();
    return true;
}

void ProfileStore::rename(int64_t account, const std::string& name, Database::Counted done) {
    // The keys are worked out here, before the job is queued. Check, rename and claim then stay in
    // one job, so no other queued rename can come between them.
    m_store.postCounted(
        [account, name, keys = lookAlikeKeys(name)](SqlConnection* db) -> int64_t {
            keyNewNames(db);
            {
                Statement taken(db,
                                "SELECT 1 FROM name_keys WHERE (exact = ? OR folded = ?) AND "
                                "account_id <> ? LIMIT 1");
                taken.bind(1, keys.exact).bind(2, keys.folded).bind(3, account);
                if (taken.step()) return 0;
            }
            // Comes before the claim, so a refused rename leaves the old keys with the old name.
            if (!Database::renameOn(db, account, name)) return 0;
            Statement claim(db,
                            "INSERT INTO name_keys (account_id, exact, folded) VALUES (?, ?, ?) "
                            "ON CONFLICT (account_id) DO UPDATE SET exact = excluded.exact, "
                            "folded = excluded.folded");
            claim.bind(1, account).bind(2, keys.exact).bind(3, keys.folded).run();
            return 1;
        },
        std::move(done));
}

// Nobody is told of it: it goes with the writer's next commit.
void ProfileStore::seen(int64_t account, int64_t at, int64_t chips) {
    m_store.post([account, at, chips](SqlConnection* db) {
        // With a maximum of 500, a visit with 300 chips moves last_seen and keeps the 500. A first
        // visit names neither lost nor max_win, which start at the table's defaults.
        Statement q(db,
                    "INSERT INTO player_records (account_id, max_chips, last_seen) VALUES (?, ?, "
                    "?) ON CONFLICT (account_id) DO UPDATE SET last_seen = excluded.last_seen, "
                    "max_chips = CASE WHEN excluded.max_chips > player_records.max_chips "
                    "THEN excluded.max_chips ELSE player_records.max_chips END");
        q.bind(1, account).bind(2, chips).bind(3, at).run();
    });
}

void ProfileStore::recordHand(const std::vector<HandRecord>& players, int64_t at) {
    // The list is copied, as the job may run after the caller's is gone.
    m_store.post([players, at](SqlConnection* db) {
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
            // One statement serves all the players, so the previous one's result and values are
            // cleared first.
            upsert.reset();
            // The upsert adds this to the stored count: a loser with 4 goes to 5, anyone else adds
            // 0.
            upsert.bind(1, p.account).bind(2, static_cast<int64_t>(p.lost ? 1 : 0));
            // Whoever didn't win passes 0, which can't raise a maximum above it.
            upsert.bind(3, p.won ? p.gained : 0).bind(4, p.chips).bind(5, at).run();
        }
    });
}

}  // namespace okey::server
