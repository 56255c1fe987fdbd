#include "server/store/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>

#include "server/lobby/names.h"
#include "server/log.h"
#include "server/store/database_internal.h"
#include "server/store/migrations.h"
#include "server/store/postgres.h"
#include "server/store/private_files.h"
#include "server/store/row_ids.h"
#include "server/store/sql.h"
#include "server/store/sqlite.h"

namespace okey::server {
namespace {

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
// How often a batch of queued writes is tried when the database ends it for another's sake.
constexpr int kConflictAttempts = 5;
// After a burst the log file is cut back to this (bytes) when it starts over; the steady log is
// shorter, so it is not cut and grown again on every round.
constexpr const char* kLogSizeLimit = "PRAGMA journal_size_limit = 33554432";

// ":memory:", or one of SQLite's named in-memory databases ("file:/NAME?vfs=memdb"), which the
// connections of one process share: a test copies a database prepared once there for each case,
// rather than make its tables anew.
bool inMemory(const std::filesystem::path& file) {
    const std::string name = file.string();
    return name == ":memory:" ||
           (name.starts_with("file:") && name.find("vfs=memdb") != std::string::npos);
}

bool isFile(const std::filesystem::path& file) {
    return !file.empty() && !inMemory(file);
}

}  // namespace

Database::Database(const std::filesystem::path& file, std::chrono::milliseconds checkpointEvery,
                   int node)
    : m_statements(std::make_unique<StatementCache>()),
      m_nameRandom(std::random_device{}()),
      m_node(node) {
    if (isFile(file)) {
        // SQLite gives the log and the shared-memory file the database file's mode.
        createPrivateFile(file);
        narrowToOwner(file.string() + "-wal");
        narrowToOwner(file.string() + "-shm");
    }
    auto sqlite = std::make_unique<SqliteConnection>(file);
    m_sqlite = sqlite.get();
    m_connection = std::move(sqlite);
    m_db = m_connection.get();
    try {
        sqlite3_busy_timeout(m_sqlite->handle(), 5000);
        execute(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
        migrate(m_db, sqliteMigrations());
        load();
        m_ids = std::make_unique<RowIds>(m_db);
        if (isFile(file)) {
            // The checkpointer copies the log; a commit never does. The hook takes the place
            // of SQLite's automatic checkpoint.
            sqlite3_wal_hook(m_sqlite->handle(), &Database::logWritten, this);
            execute(m_db, kLogSizeLimit);
            m_checkpointer = std::thread(&Database::checkpointLoop, this, file, checkpointEvery);
            try {
                auto reader = std::make_unique<SqliteConnection>(file, SQLITE_OPEN_READONLY);
                sqlite3_busy_timeout(reader->handle(), 5000);
                m_reader = reader.get();
                m_readerConnection = std::move(reader);
            } catch (const SqlError&) {
                // the main connection serves those reads too
            }
        }
        m_writer = std::thread(&Database::writerLoop, this);
    } catch (...) {
        stopThreads();
        m_readerConnection.reset();
        m_statements.reset();
        throw;
    }
}

Database::Database(const PostgresStore& store, int node)
    : m_statements(std::make_unique<StatementCache>()),
      m_nameRandom(std::random_device{}()),
      m_node(node) {
    m_connection = std::make_unique<PostgresConnection>(store.url);
    m_db = m_connection.get();
    try {
        migrate(m_db, postgresMigrations());
        load();
        // A block is taken on a table's way into a hand, so not behind the writer's commits.
        m_ids = std::make_unique<RowIds>(std::make_unique<PostgresConnection>(store.url));
        m_writer = std::thread(&Database::writerLoop, this);
    } catch (...) {
        stopThreads();
        m_statements.reset();
        throw;
    }
}

// What the store keeps in memory, read from the database as it opens.
void Database::load() {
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
}

Database::~Database() {
    stopThreads();
    m_readerConnection.reset();
    m_statements.reset();  // a connection with statements left does not close
    // The last connection to close checkpoints the rest and removes the log.
    m_connection.reset();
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

void Database::flush() {
    std::lock_guard lock(m_mutex);  // which writes the queue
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
    if (!m_unsettled.empty()) retryRecoveries();
    std::vector<Queued> work;
    uint64_t through = 0;
    {
        std::lock_guard held(m_heldMutex);
        work.swap(m_queue);
        through = m_queuedCount;
    }
    runQueued(work);
    tellWritten(through);
}

bool Database::whenWritten(std::function<void()> then) {
    std::lock_guard held(m_heldMutex);
    if (m_writtenCount == m_queuedCount) return true;
    m_waitingReads.emplace_back(m_queuedCount, std::move(then));
    return false;
}

void Database::tellWritten(uint64_t through) {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard held(m_heldMutex);
        if (through <= m_writtenCount) return;
        m_writtenCount = through;
        // Once the store closes, those who waited (sessions, their event loops) are gone.
        if (m_writerStopping) {
            m_waitingReads.clear();
            return;
        }
        const auto waiting =
            std::stable_partition(m_waitingReads.begin(), m_waitingReads.end(),
                                  [through](const auto& read) { return read.first > through; });
        for (auto it = waiting; it != m_waitingReads.end(); ++it)
            ready.push_back(std::move(it->second));
        m_waitingReads.erase(waiting, m_waitingReads.end());
    }
    for (const auto& then : ready) {
        try {
            then();
        } catch (const std::exception& e) {
            logLine(std::string("store: a read after the writes failed: ") + e.what());
        }
    }
}

// One transaction for all of it, so one sync of the disk serves them all; each piece in a
// savepoint of its own so that one failing (a fault: memory had allowed it) takes nothing else
// with it. A piece counts as written only once the commit has returned.
void Database::runQueued(std::vector<Queued>& work) {
    if (work.empty()) return;
    std::vector<char> failed;
    // What the pieces whose chips follow the file moved, to reach memory once committed.
    std::vector<std::unordered_map<int64_t, Held>> after;
    bool committed = false;
    // Nodes sharing a database write rows in common (an account, his presence) in orders of
    // their own, and the database breaks a deadlock between two of them by ending one
    // transaction: that one is written again from its start, a few times before it counts as
    // failed.
    for (int attempt = 1;; ++attempt) {
        failed.assign(work.size(), 0);
        after.assign(work.size(), {});
        try {
            Transaction tx(m_db);
            m_writing = true;
            for (size_t i = 0; i < work.size(); ++i) {
                m_memoryMoved = !work[i].movesAfter;
                m_changedChips.clear();
                execute(m_db, "SAVEPOINT queued");
                try {
                    work[i].work(m_db);
                    execute(m_db, "RELEASE SAVEPOINT queued");
                    if (work[i].movesAfter) after[i].swap(m_changedChips);
                } catch (const SqlConflict&) {
                    throw;
                } catch (const std::exception& e) {
                    failed[i] = 1;
                    logLine(std::string("store: a queued write failed: ") + e.what());
                    // A full disk or an I/O error can end the whole transaction.
                    if (!m_db->inTransaction()) throw;
                    execute(m_db, "ROLLBACK TO SAVEPOINT queued");
                    execute(m_db, "RELEASE SAVEPOINT queued");
                }
            }
            m_writing = false;
            m_memoryMoved = false;
            m_changedChips.clear();
            tx.commit();
            committed = true;
            break;
        } catch (const std::exception& e) {
            m_writing = false;
            m_memoryMoved = false;
            m_changedChips.clear();
            if (dynamic_cast<const SqlConflict*>(&e) != nullptr && attempt < kConflictAttempts) {
                continue;
            }
            logLine("store: " + std::to_string(work.size()) +
                    " queued writes failed, none is in the file: " + e.what());
            break;
        }
    }
    std::vector<int64_t> touched;
    {
        std::lock_guard held(m_heldMutex);
        for (size_t i = 0; i < work.size(); ++i) {
            aheadLocked(work[i].ahead, -1);
            if (committed && !failed[i]) {
                applyChangedLocked(after[i]);
                continue;
            }
            failed[i] = 1;
            for (const Move& m : work[i].ahead) touched.push_back(m.account);
        }
    }
    for (size_t i = 0; i < work.size(); ++i) {
        if (failed[i] && work[i].settles != 0) m_unsettled.insert(work[i].settles);
    }
    if (!touched.empty()) {
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        try {
            readBack(touched);
        } catch (const std::exception& e) {
            logLine(std::string("store: balances not read back: ") + e.what());
        }
    }
    bool closing = false;
    {
        std::lock_guard held(m_heldMutex);
        closing = m_writerStopping;
    }
    // Once the store closes, those who asked (tables, their event loops) are gone already.
    if (closing) return;
    for (size_t i = 0; i < work.size(); ++i) {
        if (!work[i].written) continue;
        try {
            work[i].written(!failed[i]);
        } catch (const std::exception& e) {
            logLine(std::string("store: told of a write: ") + e.what());
        }
    }
}

void Database::applyChangedLocked(const std::unordered_map<int64_t, Held>& changed) {
    for (const auto& [account, change] : changed) {
        m_held.try_emplace(account, Held{0, change.bot});
        moveLocked(account, change.chips);
    }
}

void Database::readBack(const std::vector<int64_t>& accounts) {
    std::vector<std::pair<int64_t, int64_t>> stored;
    {
        Statement q(m_db, "SELECT chips FROM accounts WHERE id = ?", *m_statements);
        for (int64_t account : accounts) {
            q.reset();
            q.bind(1, account);
            if (q.step()) stored.emplace_back(account, q.integer(0));
        }
    }
    std::lock_guard held(m_heldMutex);
    for (auto [account, chips] : stored) {
        const auto ahead = m_ahead.find(account);
        const int64_t due = chips + (ahead == m_ahead.end() ? 0 : ahead->second);
        moveLocked(account, due - heldLocked(account).chips);
    }
    logLine("store: balances of " + std::to_string(stored.size()) +
            " accounts read back from the file");
}

int64_t Database::newTableId() {
    return m_ids->next(NumberedRow::table);
}

void Database::readBalances(const std::vector<int64_t>& accounts) {
    std::lock_guard lock(m_mutex);
    readBack(accounts);
}

void Database::retryRecoveries() {
    for (auto it = m_unsettled.begin(); it != m_unsettled.end();) {
        try {
            refundOpenHand(*it);
            logLine("store: hand " + std::to_string(*it) + " refunded after its settlement failed");
            it = m_unsettled.erase(it);
        } catch (const std::exception&) {
            return;  // the file takes no writes yet; the next write tries again
        }
    }
}

void Database::post(std::function<void(SqlConnection*)> work, Written written) {
    std::lock_guard held(m_heldMutex);
    queueLocked(Queued{std::move(work), {}, std::move(written), 0, true});
}

void Database::postCounted(std::function<int64_t(SqlConnection*)> work, Counted done) {
    auto count = std::make_shared<int64_t>(0);
    Queued queued{[work = std::move(work), count](SqlConnection* db) { *count = work(db); },
                  {},
                  [done = std::move(done), count](bool written) {
                      if (done) done(written ? std::optional<int64_t>(*count) : std::nullopt);
                  },
                  0,
                  true};
    std::lock_guard held(m_heldMutex);
    queueLocked(std::move(queued));
}

void Database::queueLocked(Queued work) {
    aheadLocked(work.ahead, 1);
    ++m_queuedCount;
    const bool wake = m_queue.empty();
    m_queue.push_back(std::move(work));
    if (wake) m_queueSignal.notify_one();
}

void Database::aheadLocked(const std::vector<Move>& moves, int sign) {
    for (const Move& m : moves) {
        const auto it = m_ahead.try_emplace(m.account, 0).first;
        it->second += sign * m.delta;
        if (it->second == 0) m_ahead.erase(it);
    }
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
        sqlite3_wal_autocheckpoint(m_sqlite->handle(), kLongLog);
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

}  // namespace okey::server
