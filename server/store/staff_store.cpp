/*
 * Keeps the records staff work from: logins and time online, sanctions, and the log of staff
 * actions. Writes are handed to the store's writer as functions that run later, so they capture
 * their values by copy; reads run at once on a reader and may not yet show a write just queued. A
 * sanction is in force at a moment when it has not been lifted and ends after that moment. The SQL
 * names kinds of sanction by number, and these must agree with the values of SanctionKind that
 * `impose` stores.
 */
#include "server/store/staff_store.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "server/store/account_row.h"
#include "server/store/digest.h"
#include "server/store/row_ids.h"
#include "server/store/sql.h"

namespace okey::server {
namespace {

// Devices and addresses a look-up for same-person accounts starts from, the latest first.
constexpr int64_t kDevicesCompared = 100;
constexpr int64_t kAddressesCompared = 100;
// Sanctions in force read at once; far more than staff ever give one player.
constexpr int64_t kSanctionsRead = 50;

// What a mute or a ban replaces: the sanctions of the same effect.
const char* sameEffect(SanctionKind kind) {
    if (kind == SanctionKind::mute) return "kind = 0";
    // The same kinds that blocksLogin accepts; bannedFromAddress repeats the list, so a new kind
    // that blocks login has to go into both.
    if (blocksLogin(kind)) return "kind IN (1, 2, 4)";
    // Null means that the kind replaces nothing: a new warning stands beside the earlier ones.
    return nullptr;
}

// Reads by position, so it fits only rows selected with kSanctionColumns, in that order.
Sanction sanctionAt(const Statement& q) {
    Sanction s;
    s.id = q.integer(0);
    s.account = q.integer(1);
    s.kind = static_cast<SanctionKind>(q.integer(2));
    s.from = q.integer(3);
    s.until = q.integer(4);
    s.by = q.integer(5);
    return s;
}

constexpr const char* kSanctionColumns =
    "SELECT id, account_id, kind, starts_at, ends_at, given_by FROM sanctions ";

// Sorting rank for `inForce`: what blocks login comes first, then mutes, then the rest.
int rankOf(SanctionKind kind) {
    if (blocksLogin(kind)) return 0;
    return kind == SanctionKind::mute ? 1 : 2;
}

}  // namespace

StaffStore::StaffStore(Database& store) : m_store(store) {}

// The login's number is known at once and its rows go with the writer's next commit: nobody is
// told of them, and the logout that names it is queued after them.
int64_t StaffStore::recordLogin(int64_t account, int64_t at, const std::string& address,
                                const std::string& device) {
    // Only the hash of the device is stored. Without a device the login's column is NULL and no
    // account_devices row is written, so such logins are never matched with each other by device.
    const std::string deviceHash = device.empty() ? std::string() : sha256Hex(device);
    const int64_t login = m_store.m_ids->next(NumberedRow::login);
    m_store.post([login, account, at, address, deviceHash](SqlConnection* db) {
        Statement insert(db,
                         "INSERT INTO logins (id, account_id, at, address, device_hash) "
                         "VALUES (?,?,?,?,?)");
        insert.bind(1, login).bind(2, account).bind(3, at).bind(4, address);
        if (deviceHash.empty()) {
            insert.bindNull(5);
        } else {
            insert.bind(5, deviceHash);
        }
        insert.run();
        // Creates the player's row at his first login and later moves only last_login, leaving the
        // time he has gathered untouched. The value is the login's id, by which lastLogins sorts.
        Statement presence(
            db,
            "INSERT INTO player_presence (account_id, last_login) VALUES (?, ?) "
            "ON CONFLICT (account_id) DO UPDATE SET last_login = excluded.last_login");
        presence.bind(1, account).bind(2, login).run();
        if (!deviceHash.empty()) {
            // One row per account and device, however often it is used; last_at moves on, and
            // sharingDeviceOrAddress takes the latest devices by it.
            Statement seen(db,
                           "INSERT INTO account_devices (account_id, device_hash, last_at) "
                           "VALUES (?, ?, ?) ON CONFLICT (account_id, device_hash) DO UPDATE SET "
                           "last_at = excluded.last_at");
            seen.bind(1, account).bind(2, deviceHash).bind(3, at).run();
        }
    });
    return login;
}

// With the writer's next commit: nobody is told of it, and the staff's figures read the file.
void StaffStore::recordLogout(int64_t login, int64_t at, int64_t day, int64_t dayStart) {
    m_store.post([login, at, day, dayStart](SqlConnection* db) {
        int64_t account = 0;
        int64_t started = 0;
        {
            // Asking for a login not yet ended makes a second logout for it do nothing, so its
            // time is not added twice. The braces finish this query before the updates start.
            Statement q(db, "SELECT account_id, at FROM logins WHERE id = ? AND ended_at IS NULL");
            q.bind(1, login);
            if (!q.step()) return;  // unknown, or ended already
            account = q.integer(0);
            started = q.integer(1);
        }
        Statement end(db, "UPDATE logins SET ended_at = ? WHERE id = ?");
        end.bind(1, at).bind(2, login).run();
        // Never below zero, even if the clock was set back between login and logout.
        const int64_t seconds = std::max<int64_t>(0, at - started);
        // Only the part since the day began counts for today. With dayStart 1000, a login from 900
        // to 1300 adds 400 seconds to the total and 300 to the day; one that began at 1100 adds
        // 200 to both.
        const int64_t today = std::max<int64_t>(0, at - std::max(started, dayStart));
        // The CASE sees the row's day as it was before this update. If the row holds 600 seconds
        // for day 5, a logout with 300 more on day 5 makes it 900, while one on day 6 starts again
        // at 300.
        Statement add(db,
                      "UPDATE player_presence SET total_seconds = total_seconds + ?, "
                      "day_seconds = CASE WHEN day = ? THEN day_seconds + ? ELSE ? END, day = ? "
                      "WHERE account_id = ?");
        add.bind(1, seconds)
            .bind(2, day)
            .bind(3, today)
            .bind(4, today)
            .bind(5, day)
            .bind(6, account);
        add.run();
    });
}

std::vector<Account> StaffStore::lastLogins(size_t limit) {
    auto reader = m_store.reader();
    // Starts from player_presence, which has one row per player, so nobody is listed twice however
    // often he logged in.
    Statement q(reader.db, std::string("SELECT ") + kAccountColumns +
                               " FROM player_presence p JOIN accounts a ON a.id = p.account_id "
                               "ORDER BY p.last_login DESC LIMIT ?");
    q.bind(1, static_cast<int64_t>(limit));
    std::vector<Account> result;
    while (q.step()) result.push_back(accountAt(q));
    return result;
}

StaffStore::OnlineTime StaffStore::onlineTime(int64_t account, int64_t day) {
    auto reader = m_store.reader();
    // The stored seconds belong to the day of the last recorded logout; asked about another day
    // the answer is 0. A login still running is not counted in either figure.
    Statement q(reader.db,
                "SELECT total_seconds, CASE WHEN day = ? THEN day_seconds ELSE 0 END "
                "FROM player_presence WHERE account_id = ?");
    q.bind(1, day).bind(2, account);
    if (!q.step()) return {};
    // The day's figure goes first and the total second, the reverse of the columns selected.
    return {q.integer(1), q.integer(0)};
}

std::vector<Account> StaffStore::sharingDeviceOrAddress(int64_t account, size_t limit) {
    auto reader = m_store.reader();
    // Gathers accounts seen on this player's latest devices, and those that logged in from his
    // latest addresses; UNION drops those found both ways. Grouping by address with MAX(id) ranks
    // each address by its newest login, so a much used one takes a single place of the limit. The
    // account itself is left out, and the result is cut by lowest id.
    Statement q(reader.db, std::string("SELECT ") + kAccountColumns +
                               " FROM accounts a WHERE a.id <> ? AND a.id IN ("
                               "SELECT o.account_id FROM account_devices o WHERE o.device_hash IN "
                               "(SELECT device_hash FROM account_devices WHERE account_id = ? "
                               "ORDER BY last_at DESC LIMIT ?) "
                               "UNION SELECT l.account_id FROM logins l WHERE l.address IN "
                               "(SELECT address FROM logins WHERE account_id = ? GROUP BY address "
                               "ORDER BY MAX(id) DESC LIMIT ?)) ORDER BY a.id LIMIT ?");
    q.bind(1, account).bind(2, account).bind(3, kDevicesCompared).bind(4, account);
    q.bind(5, kAddressesCompared).bind(6, static_cast<int64_t>(limit));
    std::vector<Account> result;
    while (q.step()) result.push_back(accountAt(q));
    return result;
}

bool StaffStore::bannedFromAddress(const std::string& address, int64_t since) {
    auto reader = m_store.reader();
    // The ban's end is not looked at: one that has run out still counts if it started at or after
    // `since`, while a lifted one does not. A single login from the address, however old, ties the
    // banned account to it.
    Statement q(reader.db,
                "SELECT 1 FROM sanctions s WHERE s.starts_at >= ? AND s.kind IN (1, 2, 4) AND "
                "s.lifted_at IS NULL AND EXISTS (SELECT 1 FROM logins l WHERE l.address = ? AND "
                "l.account_id = s.account_id) LIMIT 1");
    q.bind(1, since).bind(2, address);
    return q.step();
}

std::optional<int64_t> StaffStore::registeredAt(int64_t account) {
    auto reader = m_store.reader();
    Statement q(reader.db, "SELECT created_at FROM accounts WHERE id = ?");
    q.bind(1, account);
    if (!q.step()) return std::nullopt;
    return q.integer(0);
}

void StaffStore::impose(int64_t account, SanctionKind kind, int64_t from, int64_t until, int64_t by,
                        std::function<void(std::optional<Sanction>)> done) {
    m_store.postCounted(
        [=](SqlConnection* db) {
            // The lifting has to come before the insert. The new sanction is itself unlifted and
            // normally ends after `from`, so in the other order it would be lifted at once.
            if (const char* replaced = sameEffect(kind)) {
                Statement lift(db, std::string("UPDATE sanctions SET lifted_at = ?, lifted_by = ? "
                                               "WHERE account_id = ? AND lifted_at IS NULL AND "
                                               "ends_at > ? AND ") +
                                       replaced);
                // `from` serves twice, as the moment of lifting and as the bound on ends_at:
                // sanctions that had already run out by then keep their record unchanged.
                lift.bind(1, from).bind(2, by).bind(3, account).bind(4, from).run();
            }
            Statement insert(db,
                             "INSERT INTO sanctions (account_id, kind, starts_at, ends_at, "
                             "given_by) VALUES (?, ?, ?, ?, ?) RETURNING id");
            insert.bind(1, account).bind(2, static_cast<int64_t>(kind)).bind(3, from);
            return insert.bind(4, until).bind(5, by).insertedId();
        },
        [=, done = std::move(done)](std::optional<int64_t> id) {
            if (!done) return;
            if (!id) return done(std::nullopt);
            // Built from the captured values and the new id, without reading the row again.
            done(Sanction{*id, account, kind, from, until, by});
        });
}

void StaffStore::liftAll(int64_t account, int64_t at, int64_t by, Database::Counted done) {
    m_store.postCounted(
        [=](SqlConnection* db) {
            // Has no condition on kind, so warnings that have not run out are lifted along with
            // mutes and bans.
            Statement lift(db,
                           "UPDATE sanctions SET lifted_at = ?, lifted_by = ? "
                           "WHERE account_id = ? AND lifted_at IS NULL AND ends_at > ?");
            lift.bind(1, at).bind(2, by).bind(3, account).bind(4, at).run();
            // Read straight after the update, as any further write on this connection would
            // replace the count.
            return static_cast<int64_t>(db->changes());
        },
        std::move(done));
}

std::vector<Sanction> StaffStore::inForce(int64_t account, int64_t at) {
    std::vector<Sanction> result;
    {
        auto reader = m_store.reader();
        Statement q(reader.db, std::string(kSanctionColumns) +
                                   "WHERE account_id = ? AND lifted_at IS NULL AND ends_at > ? "
                                   "ORDER BY id DESC LIMIT ?");
        q.bind(1, account).bind(2, at).bind(3, kSanctionsRead);
        while (q.step()) result.push_back(sanctionAt(q));
    }
    // A stable sort keeps the newest first within each rank: mute 9, ban 8 and mute 7 come out as
    // 8, 9, 7. The query's limit has been applied by then, so it keeps the newest rows, not the
    // gravest.
    std::stable_sort(result.begin(), result.end(), [](const Sanction& a, const Sanction& b) {
        return rankOf(a.kind) < rankOf(b.kind);
    });
    return result;
}

std::optional<int64_t> StaffStore::mutedUntil(int64_t account, int64_t at) {
    auto reader = m_store.reader();
    Statement q(reader.db,
                "SELECT MAX(ends_at) FROM sanctions "
                "WHERE account_id = ? AND kind = 0 AND lifted_at IS NULL AND ends_at > ?");
    q.bind(1, account).bind(2, at);
    // MAX gives one row even when no mute matches, holding NULL, so the check for NULL is what
    // tells that the player is not muted.
    if (!q.step() || q.isNull(0)) return std::nullopt;
    return q.integer(0);
}

// Read beside the writer and marked seen with its next commit: shown again at worst, after a
// crash or to two logins at the same moment, never lost.
std::vector<Sanction> StaffStore::takeUnseenWarnings(int64_t account, int64_t at) {
    std::vector<Sanction> result;
    {
        auto reader = m_store.reader();
        // Oldest first, so warnings are shown in the order they were given. Any beyond the limit
        // keep seen_at NULL and come with a later call.
        Statement q(reader.db, std::string(kSanctionColumns) +
                                   "WHERE account_id = ? AND kind = 3 AND lifted_at IS NULL AND "
                                   "ends_at > ? AND seen_at IS NULL ORDER BY id LIMIT ?");
        q.bind(1, account).bind(2, at).bind(3, kSanctionsRead);
        while (q.step()) result.push_back(sanctionAt(q));
    }
    if (result.empty()) return result;
    std::vector<int64_t> ids;
    for (const auto& s : result) ids.push_back(s.id);
    m_store.post([ids, at](SqlConnection* db) {
        Statement seen(db, "UPDATE sanctions SET seen_at = ? WHERE id = ?");
        for (int64_t id : ids) {
            // One prepared statement serves all the ids, and it must be reset before it can take
            // new bindings after a run.
            seen.reset();
            seen.bind(1, at).bind(2, id).run();
        }
    });
    return result;
}

// The row goes with the writer's next commit, in the order the actions were taken.
void StaffStore::audit(const StaffAction& a) {
    m_store.post([a](SqlConnection* db) {
        Statement insert(db,
                         "INSERT INTO staff_audit (at, staff_id, action, target_id, days, outcome) "
                         "VALUES (?, ?, ?, ?, ?, ?)");
        insert.bind(1, a.at).bind(2, a.staff).bind(3, a.action);
        // An absent target or number of days is stored as NULL rather than 0, and recentActions
        // turns it back into an empty optional.
        if (a.target) {
            insert.bind(4, *a.target);
        } else {
            insert.bindNull(4);
        }
        if (a.days) {
            insert.bind(5, *a.days);
        } else {
            insert.bindNull(5);
        }
        insert.bind(6, a.outcome).run();
    });
}

std::vector<StaffAction> StaffStore::recentActions(size_t limit) {
    auto reader = m_store.reader();
    // The columns are read by position below, so this list and the reads must change together.
    Statement q(reader.db,
                "SELECT at, staff_id, action, target_id, days, outcome FROM staff_audit "
                "ORDER BY id DESC LIMIT ?");
    q.bind(1, static_cast<int64_t>(limit));
    std::vector<StaffAction> result;
    while (q.step()) {
        StaffAction a;
        a.at = q.integer(0);
        a.staff = q.integer(1);
        a.action = q.text(2);
        if (!q.isNull(3)) a.target = q.integer(3);
        if (!q.isNull(4)) a.days = q.integer(4);
        a.outcome = q.text(5);
        result.push_back(std::move(a));
    }
    return result;
}

}  // namespace okey::server
