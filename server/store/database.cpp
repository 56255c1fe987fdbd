#include "server/store/database.h"

#include <sqlite3.h>

#include <chrono>

#include "server/store/sqlite.h"

namespace okey::server {
namespace {

const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY,
    device_id TEXT UNIQUE,
    social_id INTEGER UNIQUE,
    name TEXT NOT NULL UNIQUE,
    chips INTEGER NOT NULL CHECK (chips >= 0),
    bot INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS hands (
    id INTEGER PRIMARY KEY,
    table_id INTEGER NOT NULL,
    pot INTEGER NOT NULL CHECK (pot >= 0),
    open INTEGER NOT NULL,
    winner INTEGER,
    started_at INTEGER NOT NULL,
    ended_at INTEGER
);
CREATE TABLE IF NOT EXISTS ledger (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    delta INTEGER NOT NULL,
    reason TEXT NOT NULL,
    hand_id INTEGER REFERENCES hands(id),
    at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_by_hand ON ledger(hand_id);
CREATE TABLE IF NOT EXISTS stats (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    played INTEGER NOT NULL DEFAULT 0,
    won INTEGER NOT NULL DEFAULT 0
);
)sql";

// Reasons that bring chips from the house rather than from another player.
const char* kGrantReasons = "('signup','bonus','reward','bot_topup')";

int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Database::Database(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &m_db) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        throw SqlError("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
    execute(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    execute(m_db, kSchema);
}

Database::~Database() {
    sqlite3_close(m_db);
}

Account Database::readAccount(int64_t id) {
    Statement q(m_db, "SELECT id, name, chips, bot, social_id FROM accounts WHERE id = ?");
    q.bind(1, id);
    if (!q.step()) throw SqlError("no account " + std::to_string(id));
    Account a;
    a.id = q.integer(0);
    a.name = q.text(1);
    a.chips = q.integer(2);
    a.bot = q.integer(3) != 0;
    a.socialId = q.isNull(4) ? 0 : static_cast<uint64_t>(q.integer(4));
    return a;
}

void Database::addChips(int64_t account, int64_t delta, const char* reason,
                        std::optional<int64_t> hand) {
    Statement update(m_db, "UPDATE accounts SET chips = chips + ? WHERE id = ?");
    update.bind(1, delta).bind(2, account).run();
    if (sqlite3_changes(m_db) != 1) throw SqlError("no account " + std::to_string(account));
    Statement row(m_db,
                  "INSERT INTO ledger (account_id, delta, reason, hand_id, at) VALUES (?,?,?,?,?)");
    row.bind(1, account).bind(2, delta).bind(3, reason);
    if (hand) {
        row.bind(4, *hand);
    } else {
        row.bindNull(4);
    }
    row.bind(5, now()).run();
}

Account Database::deviceLogin(const std::string& deviceId,
                              const std::function<std::string(int)>& makeName) {
    std::lock_guard lock(m_mutex);
    {
        Statement q(m_db, "SELECT id FROM accounts WHERE device_id = ? AND social_id IS NULL");
        q.bind(1, deviceId);
        if (q.step()) return readAccount(q.integer(0));
    }
    for (int attempt = 0;; ++attempt) {
        const std::string name = makeName(attempt);
        Statement taken(m_db, "SELECT 1 FROM accounts WHERE name = ?");
        taken.bind(1, name);
        if (taken.step()) continue;
        Transaction tx(m_db);
        Statement insert(m_db,
                         "INSERT INTO accounts (device_id, name, chips, created_at) "
                         "VALUES (?, ?, 0, ?)");
        insert.bind(1, deviceId).bind(2, name).bind(3, now()).run();
        const int64_t id = sqlite3_last_insert_rowid(m_db);
        addChips(id, kNewAccountChips, "signup", std::nullopt);
        tx.commit();
        return readAccount(id);
    }
}

Account Database::socialLogin(uint64_t socialId, const std::string& name) {
    std::lock_guard lock(m_mutex);
    {
        Statement q(m_db, "SELECT id FROM accounts WHERE social_id = ?");
        q.bind(1, static_cast<int64_t>(socialId));
        if (q.step()) return readAccount(q.integer(0));
    }
    for (int attempt = 0;; ++attempt) {
        const std::string candidate = attempt == 0 ? name : name + std::to_string(attempt + 1);
        Statement taken(m_db, "SELECT 1 FROM accounts WHERE name = ?");
        taken.bind(1, candidate);
        if (taken.step()) continue;
        Transaction tx(m_db);
        Statement insert(m_db,
                         "INSERT INTO accounts (social_id, name, chips, created_at) "
                         "VALUES (?, ?, 0, ?)");
        insert.bind(1, static_cast<int64_t>(socialId)).bind(2, candidate).bind(3, now()).run();
        const int64_t id = sqlite3_last_insert_rowid(m_db);
        addChips(id, kNewAccountChips, "signup", std::nullopt);
        tx.commit();
        return readAccount(id);
    }
}

Account Database::createBot(const std::string& name, int64_t chips) {
    std::lock_guard lock(m_mutex);
    Transaction tx(m_db);
    Statement insert(m_db,
                     "INSERT INTO accounts (name, chips, bot, created_at) VALUES (?, 0, 1, ?)");
    insert.bind(1, name).bind(2, now()).run();
    const int64_t id = sqlite3_last_insert_rowid(m_db);
    addChips(id, chips, "bot_topup", std::nullopt);
    tx.commit();
    return readAccount(id);
}

std::vector<Account> Database::bots() {
    std::lock_guard lock(m_mutex);
    std::vector<int64_t> ids;
    Statement q(m_db, "SELECT id FROM accounts WHERE bot = 1 ORDER BY id");
    while (q.step()) ids.push_back(q.integer(0));
    std::vector<Account> result;
    for (int64_t id : ids) result.push_back(readAccount(id));
    return result;
}

std::optional<Account> Database::account(int64_t id) {
    std::lock_guard lock(m_mutex);
    Statement q(m_db, "SELECT 1 FROM accounts WHERE id = ?");
    q.bind(1, id);
    if (!q.step()) return std::nullopt;
    return readAccount(id);
}

bool Database::rename(int64_t id, const std::string& name) {
    std::lock_guard lock(m_mutex);
    Statement taken(m_db, "SELECT id FROM accounts WHERE name = ?");
    taken.bind(1, name);
    if (taken.step()) return taken.integer(0) == id;
    Statement update(m_db, "UPDATE accounts SET name = ? WHERE id = ?");
    update.bind(1, name).bind(2, id).run();
    return sqlite3_changes(m_db) == 1;
}

int64_t Database::balance(int64_t id) {
    std::lock_guard lock(m_mutex);
    return readAccount(id).chips;
}

int64_t Database::rankOf(int64_t id) {
    std::lock_guard lock(m_mutex);
    Statement known(m_db, "SELECT 1 FROM accounts WHERE id = ?");
    known.bind(1, id);
    if (!known.step()) return 0;
    Statement above(m_db,
                    "SELECT COUNT(*) FROM accounts WHERE bot = 0 AND chips > "
                    "(SELECT chips FROM accounts WHERE id = ?)");
    above.bind(1, id);
    return above.step() ? above.integer(0) + 1 : 0;
}

std::vector<int64_t> Database::balances(const std::vector<int64_t>& ids) {
    std::lock_guard lock(m_mutex);
    std::vector<int64_t> result;
    Statement q(m_db, "SELECT chips FROM accounts WHERE id = ?");
    for (int64_t id : ids) {
        q.reset();
        q.bind(1, id);
        result.push_back(q.step() ? q.integer(0) : 0);
    }
    return result;
}

int64_t Database::grant(int64_t id, int64_t amount, const char* reason) {
    std::lock_guard lock(m_mutex);
    Transaction tx(m_db);
    addChips(id, amount, reason, std::nullopt);
    tx.commit();
    return readAccount(id).chips;
}

int64_t Database::openHand(int64_t tableId, const std::vector<HandStake>& stakes) {
    std::lock_guard lock(m_mutex);
    Transaction tx(m_db);
    int64_t pot = 0;
    for (const auto& s : stakes) pot += s.amount;
    Statement insert(m_db,
                     "INSERT INTO hands (table_id, pot, open, started_at) VALUES (?, ?, 1, ?)");
    insert.bind(1, tableId).bind(2, pot).bind(3, now()).run();
    const int64_t hand = sqlite3_last_insert_rowid(m_db);
    for (const auto& s : stakes) addChips(s.account, -s.amount, "stake", hand);
    tx.commit();
    return hand;
}

int64_t Database::payFromPot(int64_t hand, const PotCredit& credit) {
    std::lock_guard lock(m_mutex);
    Transaction tx(m_db);
    Statement update(m_db, "UPDATE hands SET pot = pot - ? WHERE id = ? AND open = 1");
    update.bind(1, credit.amount).bind(2, hand).run();
    if (sqlite3_changes(m_db) != 1) throw SqlError("no open hand " + std::to_string(hand));
    addChips(credit.account, credit.amount, credit.reason, hand);
    tx.commit();
    return readAccount(credit.account).chips;
}

int64_t Database::potOf(int64_t hand) {
    std::lock_guard lock(m_mutex);
    Statement q(m_db, "SELECT pot FROM hands WHERE id = ?");
    q.bind(1, hand);
    return q.step() ? q.integer(0) : 0;
}

void Database::settleHand(int64_t hand, const std::vector<PotCredit>& credits,
                          const std::vector<ChipTransfer>& transfers,
                          const std::vector<int64_t>& played, std::optional<int64_t> winner) {
    std::lock_guard lock(m_mutex);
    Transaction tx(m_db);
    int64_t paid = 0;
    for (const auto& c : credits) {
        addChips(c.account, c.amount, c.reason, hand);
        paid += c.amount;
    }
    Statement close(m_db,
                    "UPDATE hands SET pot = pot - ?, open = 0, winner = ?, ended_at = ? "
                    "WHERE id = ? AND open = 1 AND pot = ?");
    close.bind(1, paid);
    if (winner) {
        close.bind(2, *winner);
    } else {
        close.bindNull(2);
    }
    close.bind(3, now()).bind(4, hand).bind(5, paid).run();
    if (sqlite3_changes(m_db) != 1) {
        throw SqlError("hand " + std::to_string(hand) + " is not open or its pot does not match");
    }
    for (const auto& t : transfers) {
        const int64_t amount = std::min(t.amount, readAccount(t.from).chips);
        if (amount <= 0) continue;
        addChips(t.from, -amount, t.reason, hand);
        addChips(t.to, amount, t.reason, hand);
    }
    for (int64_t account : played) {
        Statement upsert(m_db,
                         "INSERT INTO stats (account_id, played, won) VALUES (?, 1, ?) "
                         "ON CONFLICT(account_id) DO UPDATE SET played = played + 1, "
                         "won = won + excluded.won");
        upsert.bind(1, account).bind(2, static_cast<int64_t>(winner && *winner == account)).run();
    }
    tx.commit();
}

int Database::recoverOpenHands() {
    std::lock_guard lock(m_mutex);
    std::vector<int64_t> open;
    {
        Statement q(m_db, "SELECT id FROM hands WHERE open = 1");
        while (q.step()) open.push_back(q.integer(0));
    }
    for (int64_t hand : open) {
        Transaction tx(m_db);
        // Undo each account's net movement in the hand: stakes come back, a bonus goes back.
        std::vector<std::pair<int64_t, int64_t>> nets;
        {
            Statement q(m_db,
                        "SELECT account_id, SUM(delta) FROM ledger WHERE hand_id = ? "
                        "GROUP BY account_id");
            q.bind(1, hand);
            while (q.step()) nets.emplace_back(q.integer(0), q.integer(1));
        }
        for (auto [account, net] : nets) {
            if (net != 0) addChips(account, -net, "refund", hand);
        }
        Statement close(m_db, "UPDATE hands SET pot = 0, open = 0, ended_at = ? WHERE id = ?");
        close.bind(1, now()).bind(2, hand).run();
        tx.commit();
    }
    return static_cast<int>(open.size());
}

ChipTotals Database::totals() {
    std::lock_guard lock(m_mutex);
    ChipTotals t;
    Statement b(m_db, "SELECT COALESCE(SUM(chips), 0) FROM accounts");
    if (b.step()) t.balances = b.integer(0);
    Statement p(m_db, "SELECT COALESCE(SUM(pot), 0) FROM hands WHERE open = 1");
    if (p.step()) t.pots = p.integer(0);
    Statement g(m_db, (std::string("SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE reason IN ") +
                       kGrantReasons)
                          .c_str());
    if (g.step()) t.granted = g.integer(0);
    return t;
}

}  // namespace okey::server
