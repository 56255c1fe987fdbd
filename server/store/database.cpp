#include "server/store/database.h"

#include <sqlite3.h>

#include <chrono>
#include <random>
#include <stdexcept>

#include "server/lobby/names.h"
#include "server/log.h"
#include "server/store/digest.h"
#include "server/store/private_files.h"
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
-- One row: the number of the next "Misafir" name once the plain guest names are used up.
CREATE TABLE IF NOT EXISTS guest_numbers (next INTEGER NOT NULL);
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

// Reasons that move chips between a player and the house rather than between players: a gift's
// price goes to the house.
const char* kGrantReasons = "('signup','bonus','reward','bot_topup','gift')";

// Random guest names are tried a few times while most are free; numbered names take over after.
constexpr int kGuestNameTries = 8;
constexpr int kSocialNameTries = 20;
// Numbers taken by hand (a rename) are skipped for good, so a long run of them costs one login
// once; the bound only keeps a single login from looping under the lock.
constexpr int kNumberedNameTries = 1000;
// A log this long (frames of a 4 KiB page) wakes the checkpointer, where SQLite's automatic
// checkpoint would have copied it inside the commit that made it this long.
constexpr int kLongLog = 1000;
// The log starts over only once a checkpoint has copied all of it, and a checkpoint copies the
// log as it was when it began: under steady commits it is never all copied. Passes beside the
// commits catch up until one finds nothing new. If the log still grows past kHoldLog, one pass
// runs with the commits held back: it copies what the last pass left and syncs, the stall the
// automatic checkpoint had once per kLongLog, now once per kHoldLog at most.
constexpr int kPassesBesideCommits = 16;
constexpr int kHoldLog = 8192;
// After a burst the log file is cut back to this (bytes) when it starts over; the steady log is
// shorter, so it is not cut and grown again on every round.
constexpr const char* kLogSizeLimit = "PRAGMA journal_size_limit = 33554432";

bool isFile(const std::filesystem::path& file) {
    return !file.empty() && file != ":memory:";
}

int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// A write transaction of the store that runs at once. What it moved reaches the balances in
// memory (and the ranks) once it has committed, as changes rather than values, so movements
// queued meanwhile stay counted; a rolled-back write leaves no trace there.
class Database::Write {
  public:
    explicit Write(Database& db) : m_db(db), m_tx(db.m_db) {
        m_db.m_changedChips.clear();
        m_db.m_writing = true;
    }
    ~Write() {
        m_db.m_changedChips.clear();
        m_db.m_writing = false;
    }
    Write(const Write&) = delete;
    Write& operator=(const Write&) = delete;

    void commit() {
        m_tx.commit();
        std::lock_guard held(m_db.m_heldMutex);
        for (const auto& [account, change] : m_db.m_changedChips) {
            m_db.m_held.try_emplace(account, Held{0, change.bot});
            m_db.moveLocked(account, change.chips);
        }
    }

  private:
    Database& m_db;
    Transaction m_tx;
};

Database::Database(const std::filesystem::path& file, std::chrono::milliseconds checkpointEvery)
    : m_nameRandom(std::random_device{}()) {
    if (isFile(file)) {
        // SQLite gives the log and the shared-memory file the database file's mode.
        createPrivateFile(file);
        narrowToOwner(file.string() + "-wal");
        narrowToOwner(file.string() + "-shm");
    }
    if (sqlite3_open(file.c_str(), &m_db) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        throw SqlError("cannot open " + file.string() + ": " + message);
    }
    try {
        sqlite3_busy_timeout(m_db, 5000);
        execute(m_db,
                "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
        execute(m_db, kSchema);
        Statement numbers(m_db,
                          "INSERT INTO guest_numbers (next) SELECT ? "
                          "WHERE NOT EXISTS (SELECT 1 FROM guest_numbers)");
        numbers.bind(1, static_cast<int64_t>(kFirstNumberedGuest)).run();
        hashStoredDeviceIds();
        Statement accounts(m_db, "SELECT id, chips, bot FROM accounts");
        while (accounts.step()) {
            const Held held{accounts.integer(1), accounts.integer(2) != 0};
            m_held.emplace(accounts.integer(0), held);
            if (!held.bot) m_ranks.place(accounts.integer(0), held.chips);
        }
        Statement lastHand(m_db, "SELECT COALESCE(MAX(id), 0) FROM hands");
        if (lastHand.step()) m_nextHand = lastHand.integer(0) + 1;
        if (isFile(file)) {
            // The checkpointer copies the log; a commit never does. The hook takes the place
            // of SQLite's automatic checkpoint.
            sqlite3_wal_hook(m_db, &Database::logWritten, this);
            execute(m_db, kLogSizeLimit);
            m_checkpointer = std::thread(&Database::checkpointLoop, this, file, checkpointEvery);
            if (sqlite3_open_v2(file.c_str(), &m_reader, SQLITE_OPEN_READONLY, nullptr) !=
                SQLITE_OK) {
                sqlite3_close(m_reader);
                m_reader = nullptr;  // the main connection serves those reads too
            } else {
                sqlite3_busy_timeout(m_reader, 5000);
            }
        }
        m_writer = std::thread(&Database::writerLoop, this);
    } catch (...) {
        stopThreads();
        sqlite3_close(m_reader);
        sqlite3_close(m_db);
        throw;
    }
}

// Databases of earlier versions kept device ids as they came; each becomes its hash once.
void Database::hashStoredDeviceIds() {
    std::vector<std::pair<int64_t, std::string>> plain;
    {
        Statement q(m_db, "SELECT id, device_id FROM accounts WHERE device_id IS NOT NULL");
        while (q.step()) {
            std::string stored = q.text(1);
            if (!isStoredDeviceKey(stored)) plain.emplace_back(q.integer(0), std::move(stored));
        }
    }
    if (plain.empty()) return;
    Transaction tx(m_db);
    Statement update(m_db, "UPDATE accounts SET device_id = ? WHERE id = ?");
    for (const auto& [id, device] : plain) {
        update.reset();
        update.bind(1, storedDeviceKey(device)).bind(2, id).run();
    }
    tx.commit();
}

Database::~Database() {
    stopThreads();
    sqlite3_close(m_reader);
    // The last connection to close checkpoints the rest and removes the log.
    sqlite3_close(m_db);
}

// The writer writes what is still queued before it ends.
void Database::stopThreads() {
    if (m_writer.joinable()) {
        {
            std::lock_guard lock(m_heldMutex);
            m_writerStopping = true;
        }
        m_queueSignal.notify_all();
        m_writer.join();
    }
    if (m_checkpointer.joinable()) {
        {
            std::lock_guard lock(m_checkpointMutex);
            m_stopping = true;
        }
        m_checkpointSignal.notify_all();
        m_checkpointer.join();
    }
}

void Database::ConnectionLock::lock() {
    m_raw.lock();
    try {
        m_db.writeQueued();
    } catch (...) {
        m_raw.unlock();
        throw;
    }
}

Database::Reader Database::reader() {
    if (m_reader == nullptr) return {std::unique_lock(m_mutex.raw()), m_db};
    return {std::unique_lock(m_readerMutex), m_reader};
}

void Database::writerLoop() {
    for (;;) {
        {
            std::unique_lock lock(m_heldMutex);
            m_queueSignal.wait(lock, [this] { return m_writerStopping || !m_queue.empty(); });
            if (m_queue.empty()) return;
        }
        try {
            std::lock_guard lock(m_mutex);  // which writes the queue
        } catch (const std::exception& e) {
            logLine(std::string("store: queued writes failed: ") + e.what());
        }
    }
}

void Database::writeQueued() {
    std::vector<std::function<void(sqlite3*)>> work;
    {
        std::lock_guard held(m_heldMutex);
        work.swap(m_queue);
    }
    runQueued(work);
}

// One transaction for all of it, each piece in a savepoint of its own so that one failing
// (which is a fault: memory had allowed it) takes nothing else with it.
void Database::runQueued(std::vector<std::function<void(sqlite3*)>>& work) {
    if (work.empty()) return;
    // The pieces leave the queue in its order, so the count of those done is a place in it;
    // they count as done also when the transaction fails, which the log then tells.
    struct Done {
        Database& db;
        size_t pieces;
        ~Done() {
            {
                std::lock_guard held(db.m_heldMutex);
                db.m_written += pieces;
            }
            db.m_writtenSignal.notify_all();
        }
    } done{*this, work.size()};
    Transaction tx(m_db);
    m_writing = true;
    m_memoryMoved = true;
    try {
        for (auto& piece : work) {
            execute(m_db, "SAVEPOINT queued");
            try {
                piece(m_db);
            } catch (const std::exception& e) {
                execute(m_db, "ROLLBACK TO queued");
                logLine(std::string("store: a queued write failed: ") + e.what());
            }
            execute(m_db, "RELEASE queued");
        }
    } catch (...) {
        m_writing = false;
        m_memoryMoved = false;
        throw;
    }
    m_writing = false;
    m_memoryMoved = false;
    tx.commit();
}

void Database::post(std::function<void(sqlite3*)> work) {
    std::lock_guard held(m_heldMutex);
    queueLocked(std::move(work));
}

uint64_t Database::queueLocked(std::function<void(sqlite3*)> work) {
    const bool wake = m_queue.empty();
    m_queue.push_back(std::move(work));
    if (wake) m_queueSignal.notify_one();
    return ++m_queued;
}

Database::Held& Database::heldLocked(int64_t id) {
    const auto it = m_held.find(id);
    if (it == m_held.end()) throw SqlError("no account " + std::to_string(id));
    return it->second;
}

void Database::moveLocked(int64_t id, int64_t delta) {
    Held& held = heldLocked(id);
    held.chips += delta;
    if (!held.bot) m_ranks.place(id, held.chips);
}

Account Database::withHeldChips(Account account) {
    std::lock_guard held(m_heldMutex);
    if (const auto it = m_held.find(account.id); it != m_held.end()) {
        account.chips = it->second.chips;
    }
    return account;
}

// After every commit, under m_mutex: no disk work here, only a nudge.
int Database::logWritten(void* self, sqlite3* /*db*/, const char* /*name*/, int frames) {
    if (frames >= kLongLog) {
        auto* database = static_cast<Database*>(self);
        {
            std::lock_guard lock(database->m_checkpointMutex);
            database->m_logLong = true;
        }
        database->m_checkpointSignal.notify_one();
    }
    return SQLITE_OK;
}

void Database::checkpointLoop(std::filesystem::path file, std::chrono::milliseconds every) {
    sqlite3* db = nullptr;
    // A connection finds the database in write-ahead-log mode on its first read; a checkpoint
    // before that does nothing.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
        sqlite3_close(db);
        // Without a connection of its own the commits copy the log again, rather than let it
        // grow until the server stops.
        std::lock_guard commits(m_mutex);
        sqlite3_wal_autocheckpoint(m_db, kLongLog);
        return;
    }
    // PASSIVE copies what no reader still needs and never makes a commit wait; it syncs the log
    // before and the database after. The log's length in frames, -1 when it could not run.
    auto pass = [db] {
        int logFrames = -1;
        int copied = 0;
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                      &copied) != SQLITE_OK) {
            return -1;
        }
        return logFrames;
    };
    std::unique_lock lock(m_checkpointMutex);
    for (;;) {
        m_checkpointSignal.wait_for(lock, every, [this] { return m_stopping || m_logLong; });
        if (m_stopping) break;
        m_logLong = false;
        lock.unlock();
        // A pass copies the log as it was when the pass began; while commits keep coming the
        // log never ends whole, so it would never start over.
        int logFrames = pass();
        bool caughtUp = false;
        for (int i = 1; i < kPassesBesideCommits && logFrames >= 0 && !caughtUp; ++i) {
            const int before = logFrames;
            logFrames = pass();
            caughtUp = logFrames == before;  // nothing came in meanwhile
        }
        if (!caughtUp && logFrames >= kHoldLog) {
            // With the commits held back the pass copies the last few frames, and the next
            // commit starts the log over.
            std::lock_guard commits(m_mutex);
            logFrames = pass();
        }
        if (logFrames >= 0) ++m_checkpoints;
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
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
    if (!m_writing) throw std::logic_error("chips move only inside a write transaction");
    Statement update(m_db,
                     "UPDATE accounts SET chips = chips + ? WHERE id = ? RETURNING chips, bot");
    update.bind(1, delta).bind(2, account);
    if (!update.step()) throw SqlError("no account " + std::to_string(account));
    if (!m_memoryMoved) {
        Held& change = m_changedChips[account];
        change.chips += delta;
        change.bot = update.integer(1) != 0;
    }
    update.run();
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

std::optional<Account> Database::deviceAccount(const std::string& deviceId) {
    Statement q(m_db, "SELECT id FROM accounts WHERE device_id = ? AND social_id IS NULL");
    q.bind(1, storedDeviceKey(deviceId));
    if (!q.step()) return std::nullopt;
    return readAccount(q.integer(0));
}

std::optional<Account> Database::socialAccount(uint64_t socialId) {
    Statement q(m_db, "SELECT id FROM accounts WHERE social_id = ?");
    q.bind(1, static_cast<int64_t>(socialId));
    if (!q.step()) return std::nullopt;
    return readAccount(q.integer(0));
}

// Inside a write transaction. Nothing when every try is taken; the numbers skipped are written
// all the same, so the caller commits either way.
std::optional<std::string> Database::freeName(const std::function<std::string(int)>& makeName,
                                              int tries) {
    Statement taken(m_db, "SELECT 1 FROM accounts WHERE name = ?");
    auto isFree = [&taken](const std::string& name) {
        taken.reset();
        taken.bind(1, name);
        return !taken.step();
    };
    for (int attempt = 0; attempt < tries; ++attempt) {
        std::string name = makeName(attempt);
        if (isFree(name)) return name;
    }
    uint64_t number = 0;
    {
        Statement next(m_db, "SELECT next FROM guest_numbers");
        if (!next.step()) throw SqlError("no guest number");
        number = static_cast<uint64_t>(next.integer(0));
    }
    std::optional<std::string> found;
    for (int attempt = 0; attempt < kNumberedNameTries && !found; ++attempt) {
        std::string name = numberedGuestName(number++);
        if (isFree(name)) found = std::move(name);
    }
    Statement write(m_db, "UPDATE guest_numbers SET next = ?");
    write.bind(1, static_cast<int64_t>(number)).run();
    return found;
}

int64_t Database::signUp(Statement& insert) {
    insert.run();
    const int64_t id = sqlite3_last_insert_rowid(m_db);
    addChips(id, kNewAccountChips, "signup", std::nullopt);
    return id;
}

std::optional<Account> Database::findDeviceAccount(const std::string& deviceId) {
    std::lock_guard lock(m_mutex);
    auto account = deviceAccount(deviceId);
    if (account) return withHeldChips(*account);
    return account;
}

Account Database::createDeviceAccount(const std::string& deviceId,
                                      const std::function<std::string(int)>& makeName) {
    std::lock_guard lock(m_mutex);
    Write tx(*this);
    if (auto account = deviceAccount(deviceId)) return withHeldChips(*account);
    const auto randomName = [this](int) { return guestName(m_nameRandom()); };
    const auto name =
        makeName ? freeName(makeName, kGuestNameTries) : freeName(randomName, kGuestNameTries);
    if (!name) {
        tx.commit();
        throw SqlError("no free guest name");
    }
    Statement insert(
        m_db, "INSERT INTO accounts (device_id, name, chips, created_at) VALUES (?, ?, 0, ?)");
    insert.bind(1, storedDeviceKey(deviceId)).bind(2, *name).bind(3, now());
    const int64_t id = signUp(insert);
    tx.commit();
    return withHeldChips(readAccount(id));
}

Account Database::deviceLogin(const std::string& deviceId,
                              const std::function<std::string(int)>& makeName) {
    if (auto account = findDeviceAccount(deviceId)) return *account;
    return createDeviceAccount(deviceId, makeName);
}

std::optional<Account> Database::findSocialAccount(uint64_t socialId) {
    std::lock_guard lock(m_mutex);
    auto account = socialAccount(socialId);
    if (account) return withHeldChips(*account);
    return account;
}

Account Database::createSocialAccount(uint64_t socialId, const std::string& name) {
    std::lock_guard lock(m_mutex);
    Write tx(*this);
    if (auto account = socialAccount(socialId)) return withHeldChips(*account);
    const auto free = freeName(
        [&name](int attempt) { return attempt == 0 ? name : name + std::to_string(attempt + 1); },
        kSocialNameTries);
    if (!free) {
        tx.commit();
        throw SqlError("no free name for " + name);
    }
    Statement insert(
        m_db, "INSERT INTO accounts (social_id, name, chips, created_at) VALUES (?, ?, 0, ?)");
    insert.bind(1, static_cast<int64_t>(socialId)).bind(2, *free).bind(3, now());
    const int64_t id = signUp(insert);
    tx.commit();
    return withHeldChips(readAccount(id));
}

Account Database::socialLogin(uint64_t socialId, const std::string& name) {
    if (auto account = findSocialAccount(socialId)) return *account;
    return createSocialAccount(socialId, name);
}

Account Database::createBot(const std::string& name, int64_t chips) {
    std::lock_guard lock(m_mutex);
    Write tx(*this);
    Statement insert(m_db,
                     "INSERT INTO accounts (name, chips, bot, created_at) VALUES (?, 0, 1, ?)");
    insert.bind(1, name).bind(2, now()).run();
    const int64_t id = sqlite3_last_insert_rowid(m_db);
    addChips(id, chips, "bot_topup", std::nullopt);
    tx.commit();
    return withHeldChips(readAccount(id));
}

std::vector<Account> Database::bots() {
    std::lock_guard lock(m_mutex);
    std::vector<int64_t> ids;
    Statement q(m_db, "SELECT id FROM accounts WHERE bot = 1 ORDER BY id");
    while (q.step()) ids.push_back(q.integer(0));
    std::vector<Account> result;
    for (int64_t id : ids) result.push_back(withHeldChips(readAccount(id)));
    return result;
}

std::optional<Account> Database::account(int64_t id) {
    std::lock_guard lock(m_mutex);
    Statement q(m_db, "SELECT 1 FROM accounts WHERE id = ?");
    q.bind(1, id);
    if (!q.step()) return std::nullopt;
    return withHeldChips(readAccount(id));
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
    std::lock_guard held(m_heldMutex);
    return heldLocked(id).chips;
}

int64_t Database::rankOf(int64_t id) {
    std::lock_guard held(m_heldMutex);
    const auto it = m_held.find(id);
    if (it == m_held.end()) return 0;
    return m_ranks.above(it->second.chips) + 1;
}

std::vector<int64_t> Database::balances(const std::vector<int64_t>& ids) {
    std::lock_guard held(m_heldMutex);
    std::vector<int64_t> result;
    result.reserve(ids.size());
    for (int64_t id : ids) {
        const auto it = m_held.find(id);
        result.push_back(it == m_held.end() ? 0 : it->second.chips);
    }
    return result;
}

int64_t Database::grant(int64_t id, int64_t amount, const char* reason) {
    std::lock_guard lock(m_mutex);
    Write tx(*this);
    addChips(id, amount, reason, std::nullopt);
    tx.commit();
    return balance(id);
}

std::optional<int64_t> Database::spend(int64_t id, int64_t amount, const char* reason,
                                       const std::function<void()>& alongside) {
    if (amount <= 0) throw std::invalid_argument("a spending is a positive amount");
    std::lock_guard lock(m_mutex);
    // The chips are taken in memory first, where stakes are; whatever was queued until then is
    // written before this, so the file moves in the same order.
    std::vector<std::function<void(sqlite3*)>> before;
    int64_t after = 0;
    {
        std::lock_guard held(m_heldMutex);
        if (heldLocked(id).chips < amount) return std::nullopt;
        moveLocked(id, -amount);
        after = heldLocked(id).chips;
        before.swap(m_queue);
    }
    try {
        runQueued(before);
        Write tx(*this);
        m_memoryMoved = true;
        addChips(id, -amount, reason, std::nullopt);
        m_memoryMoved = false;
        if (alongside) alongside();
        tx.commit();
    } catch (...) {
        m_memoryMoved = false;
        std::lock_guard held(m_heldMutex);
        moveLocked(id, amount);
        throw;
    }
    return after;
}

std::optional<int64_t> Database::grantClaim(int64_t id, const char* reason,
                                            const std::function<int64_t()>& claim) {
    std::lock_guard lock(m_mutex);
    Write tx(*this);
    const int64_t amount = claim();
    if (amount <= 0) return std::nullopt;
    addChips(id, amount, reason, std::nullopt);
    tx.commit();
    return balance(id);
}

int64_t Database::openHand(int64_t tableId, const std::vector<HandStake>& stakes) {
    std::unordered_map<int64_t, int64_t> owed;
    int64_t pot = 0;
    for (const auto& s : stakes) {
        if (s.amount < 0) throw std::invalid_argument("a stake is not negative");
        owed[s.account] += s.amount;
        pot += s.amount;
    }
    std::lock_guard held(m_heldMutex);
    for (const auto& [account, amount] : owed) {
        if (heldLocked(account).chips < amount) {
            throw SqlError("account " + std::to_string(account) + " cannot pay the stake");
        }
    }
    for (const auto& s : stakes) moveLocked(s.account, -s.amount);
    const int64_t hand = m_nextHand++;
    m_pots[hand] = pot;
    queueLocked([this, hand, tableId, pot, stakes, at = now()](sqlite3* db) {
        Statement insert(db,
                         "INSERT INTO hands (id, table_id, pot, open, started_at) "
                         "VALUES (?, ?, ?, 1, ?)");
        insert.bind(1, hand).bind(2, tableId).bind(3, pot).bind(4, at).run();
        for (const auto& s : stakes) addChips(s.account, -s.amount, "stake", hand);
    });
    return hand;
}

int64_t Database::payFromPot(int64_t hand, const PotCredit& credit) {
    std::lock_guard held(m_heldMutex);
    const auto pot = m_pots.find(hand);
    if (pot == m_pots.end()) throw SqlError("no open hand " + std::to_string(hand));
    if (credit.amount < 0 || credit.amount > pot->second) {
        throw SqlError("hand " + std::to_string(hand) + " holds too little");
    }
    heldLocked(credit.account);
    pot->second -= credit.amount;
    moveLocked(credit.account, credit.amount);
    queueLocked(
        [this, hand, credit = PotCredit(credit), reason = std::string(credit.reason)](sqlite3* db) {
            Statement update(db, "UPDATE hands SET pot = pot - ? WHERE id = ? AND open = 1");
            update.bind(1, credit.amount).bind(2, hand).run();
            if (sqlite3_changes(db) != 1) throw SqlError("no open hand " + std::to_string(hand));
            addChips(credit.account, credit.amount, reason.c_str(), hand);
        });
    return heldLocked(credit.account).chips;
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
    struct Movement {
        int64_t account;
        int64_t delta;
        std::string reason;
    };
    std::vector<Movement> movements;
    std::unique_lock held(m_heldMutex);
    const auto pot = m_pots.find(hand);
    int64_t paid = 0;
    for (const auto& c : credits) {
        if (c.amount < 0) throw std::invalid_argument("a pot credit is not negative");
        heldLocked(c.account);
        paid += c.amount;
    }
    if (pot == m_pots.end() || pot->second != paid) {
        throw SqlError("hand " + std::to_string(hand) + " is not open or its pot does not match");
    }
    for (const auto& t : transfers) {
        heldLocked(t.from);
        heldLocked(t.to);
    }
    for (int64_t account : played) heldLocked(account);
    // Nothing below throws: the pot is emptied and each doubled stake capped at what its payer
    // holds once the pot is paid.
    m_pots.erase(pot);
    for (const auto& c : credits) {
        moveLocked(c.account, c.amount);
        movements.push_back({c.account, c.amount, c.reason});
    }
    std::vector<Movement> doubled;
    for (const auto& t : transfers) {
        const int64_t amount = std::min(t.amount, heldLocked(t.from).chips);
        if (amount <= 0) continue;
        moveLocked(t.from, -amount);
        moveLocked(t.to, amount);
        doubled.push_back({t.from, -amount, t.reason});
        doubled.push_back({t.to, amount, t.reason});
    }
    const uint64_t place =
        queueLocked([this, hand, paid, winner, played, movements = std::move(movements),
                     doubled = std::move(doubled), at = now()](sqlite3* db) {
            for (const auto& m : movements) addChips(m.account, m.delta, m.reason.c_str(), hand);
            Statement close(db,
                            "UPDATE hands SET pot = pot - ?, open = 0, winner = ?, ended_at = ? "
                            "WHERE id = ? AND open = 1 AND pot = ?");
            close.bind(1, paid);
            if (winner) {
                close.bind(2, *winner);
            } else {
                close.bindNull(2);
            }
            close.bind(3, at).bind(4, hand).bind(5, paid).run();
            if (sqlite3_changes(db) != 1) {
                throw SqlError("hand " + std::to_string(hand) +
                               " is not open or its pot does not match");
            }
            for (const auto& m : doubled) addChips(m.account, m.delta, m.reason.c_str(), hand);
            Statement upsert(db,
                             "INSERT INTO stats (account_id, played, won) VALUES (?, 1, ?) "
                             "ON CONFLICT(account_id) DO UPDATE SET played = played + 1, "
                             "won = won + excluded.won");
            for (int64_t account : played) {
                upsert.reset();
                upsert.bind(1, account)
                    .bind(2, static_cast<int64_t>(winner && *winner == account))
                    .run();
            }
        });
    m_writtenSignal.wait(held, [this, place] { return m_written >= place; });
}

int Database::recoverOpenHands() {
    std::lock_guard lock(m_mutex);
    std::vector<int64_t> open;
    {
        Statement q(m_db, "SELECT id FROM hands WHERE open = 1");
        while (q.step()) open.push_back(q.integer(0));
    }
    {
        // Hands this process is playing are not a crash's.
        std::lock_guard held(m_heldMutex);
        std::erase_if(open, [this](int64_t hand) { return m_pots.contains(hand); });
    }
    for (int64_t hand : open) {
        Write tx(*this);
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
