#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/clock.h"
#include "server/store/chip_ranks.h"

struct sqlite3;

namespace okey::server {

// A database on a PostgreSQL server rather than an SQLite file.
struct PostgresStore {
    std::string url;  // postgresql://...
};

class SqlConnection;
class SqliteConnection;
class Statement;
class StatementCache;
class RowIds;

constexpr int64_t kNewAccountChips = 10000;

struct Account {
    int64_t id = 0;  // also the player id ("pid"); device accounts show it as their "uid"
    std::string name;
    int64_t chips = 0;
    bool bot = false;
    uint64_t socialId = 0;  // 0 for device accounts

    uint64_t uid() const { return socialId != 0 ? socialId : static_cast<uint64_t>(id); }
};

struct ChipTotals {
    int64_t balances = 0;  // sum of every account's chips
    int64_t pots = 0;      // chips lying in the pots of unfinished hands
    // chips the house gave (sign-up grants, bonuses, bot top-ups) less what it took (gifts)
    int64_t granted = 0;
};

struct PotCredit {
    int64_t account = 0;
    int64_t amount = 0;
    const char* reason = "";
};

// A doubled loss: a loser pays the winner up to his balance on top of the pot.
struct ChipTransfer {
    int64_t from = 0;
    int64_t to = 0;
    int64_t amount = 0;
    const char* reason = "";
};

struct HandStake {
    int64_t account = 0;
    int64_t amount = 0;
};

// Accounts, statistics and chips. Every chip movement writes a ledger row in the same
// transaction as the balance change, and a hand's pot is a row of its own, so a crash loses at
// most the hands in progress: on the next start their pots go back to where each chip came from.
// A commit is on the disk when it returns (synchronous=FULL): what a player is told of has been
// written.
//
// Balances and the pots of running hands are held in memory as well, and that copy decides: a
// stake or a spending is checked and taken there, at once, under a short lock of its own. A
// hand's movements (stake, bonus, settlement) and its statistics are queued and written by the
// store's writer thread in the order they were taken, many to a transaction, so one sync of the
// disk serves every table that ended a hand meanwhile and no table waits for the disk. A queued
// write that fails is logged and told as failed; the balances of the accounts it moved are read
// back from the file (plus what is still queued for them), and a settlement that failed leaves
// its hand open in the file, to be refunded by the crash rule as soon as the file takes writes.
// Whatever locks the connection first writes what is queued, so every read of the database sees
// every movement made before it.
// One connection, used by every thread under one lock; nothing under that lock loops without a
// bound. A file's write-ahead log is copied into it beside the commits, at least every
// `checkpointEvery`.
class Database {
  public:
    // A file gets owner-only modes (it, its log and its shared-memory file). ":memory:" or a
    // named in-memory database ("file:/NAME?vfs=memdb") for tests.
    // `node` is the node this store serves (1 when it runs alone): the hands it opens carry it,
    // and recoverOpenHands refunds only its own.
    explicit Database(const std::filesystem::path& file,
                      std::chrono::milliseconds checkpointEvery = std::chrono::seconds(2),
                      int node = 1);
    // On a PostgreSQL database, `store.url` as libpq takes it; its reads go through the one
    // connection. Several nodes may share it: each takes the numbers of its hands, logins and
    // tables in blocks of the database's own, and every chip taken is taken there only when the
    // stored balance covers it. Throws SqlError when the server does not answer.
    explicit Database(const PostgresStore& store, int node = 1);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::optional<Account> findDeviceAccount(const std::string& deviceId);
    // A new guest account with the sign-up chips, or the device's account when one was made
    // meanwhile (two connections racing). `makeName` offers the first few names to try (random
    // guest names when empty); once they are taken the name is "Misafir" with a number no
    // account has had, so names never run out.
    Account createDeviceAccount(const std::string& deviceId,
                                const std::function<std::string(int attempt)>& makeName = {});
    std::optional<Account> findSocialAccount(uint64_t socialId);
    // Likewise; a taken name gets a number ("Ali" -> "Ali2"), after a few a numbered guest name.
    Account createSocialAccount(uint64_t socialId, const std::string& name);

    // A new account made by the writer, as above: `done` hears of it once it is in the file,
    // and of nothing when its write failed (or no name was free).
    using Made = std::function<void(std::optional<Account> account)>;
    void createDeviceAccount(const std::string& deviceId, Made done);
    void createSocialAccount(uint64_t socialId, const std::string& name, Made done);

    // Find, else create.
    Account deviceLogin(const std::string& deviceId,
                        const std::function<std::string(int attempt)>& makeName);
    Account socialLogin(uint64_t socialId, const std::string& name);
    Account createBot(const std::string& name, int64_t chips);
    std::vector<Account> bots();
    std::optional<Account> account(int64_t id);
    // False when another account has the name.
    bool rename(int64_t id, const std::string& name);
    int64_t balance(int64_t id);
    std::vector<int64_t> balances(const std::vector<int64_t>& ids);
    // 1 + the number of players (bots aside) with more chips; 0 for an unknown account.
    int64_t rankOf(int64_t id);
    int64_t grant(int64_t id, int64_t amount, const char* reason);
    // Chips from the house for a claim (a daily bonus, an advert watched): `claim` runs in the
    // same transaction under the lock, writes what the chips are for and returns how many are
    // due; 0 when none are, and then nothing it wrote stays. His balance after, or nothing.
    std::optional<int64_t> grantClaim(int64_t id, const char* reason,
                                      const std::function<int64_t()>& claim);
    // Told once a queued write is in the file (true) or has failed (false). It runs on the
    // thread that wrote the queue, under the connection's lock: it may post work elsewhere but
    // must not call the store.
    using Written = std::function<void(bool written)>;
    // What the writer wrote for a request, told as `Written` is: what it came to (0 when
    // nothing was due; nothing when the write failed, and then nothing it wrote stays).
    using Counted = std::function<void(std::optional<int64_t> count)>;
    // Chips from the house through the writer, as above, `claim` running on the writer's
    // connection in the transaction of the credit. The balance in memory moves once the credit
    // is in the file; `done` hears the chips paid.
    void grantClaim(int64_t id, const char* reason, std::function<int64_t(SqlConnection*)> claim,
                    Counted done);
    // Chips from the house that move in memory at once and reach the file with the next commit,
    // as a stake does (a bot's top-up before a hand): the new balance.
    int64_t grantQueued(int64_t id, int64_t amount, const char* reason);
    // Takes `amount` from the account for the house when his balance covers it; `alongside`
    // writes what the chips paid for in the same transaction. His balance after, or nothing
    // when he holds too little, and then nothing changes.
    std::optional<int64_t> spend(int64_t id, int64_t amount, const char* reason,
                                 const std::function<void()>& alongside = {});
    // The same through the writer: the chips are taken in memory at once (false, and nothing
    // queued, when he holds too little), `alongside` runs on the writer's connection in the
    // spending's transaction, and `written` tells of the commit; a failed one gives the chips
    // back.
    bool spend(int64_t id, int64_t amount, const char* reason,
               std::function<void(SqlConnection*)> alongside, Written written);

    // Takes each stake into a new pot. Throws when a balance cannot pay; nothing moves then.
    int64_t openHand(int64_t tableId, const std::vector<HandStake>& stakes);
    // Pays from the pot of a running hand; returns the winner's new balance.
    int64_t payFromPot(int64_t hand, const PotCredit& credit);
    // Empties the pot to the credits (which must add up to it), applies the transfers (each
    // capped at the payer's balance) and closes the hand with its statistics. The balances move
    // at once; the file follows with the writer's next commit, and `written` tells when, so a
    // hand's result is announced only once a crash can no longer undo it. Returns what the
    // winner gained (his credits and the doubled stakes he was paid). Throws, moving nothing,
    // when the credits do not add up to the pot.
    int64_t settleHand(int64_t hand, const std::vector<PotCredit>& credits,
                       const std::vector<ChipTransfer>& transfers,
                       const std::vector<int64_t>& played, std::optional<int64_t> winner,
                       Written written);
    // The same, returning once the settlement is in the file; throws when its write failed.
    void settleHand(int64_t hand, const std::vector<PotCredit>& credits,
                    const std::vector<ChipTransfer>& transfers, const std::vector<int64_t>& played,
                    std::optional<int64_t> winner);
    // One more hand that he left while it ran (the staff's figures).
    void recordLeft(int64_t account);
    int64_t handsLeft(int64_t account);
    int64_t potOf(int64_t hand);

    // Writes what is queued so far before it returns (and tells of it).
    void flush();
    // True when every write queued so far is in the file (or has failed), so a read on any
    // connection sees all of them. Otherwise false, and `then` runs once the commit that holds
    // them has returned, on the thread that wrote it, as `Written` does (it may post work
    // elsewhere but must not call the store): a read that must see what was queued before it
    // waits for that without holding up its event loop.
    bool whenWritten(std::function<void()> then);
    // The number of a new table: on a database nodes share, one no other node gives.
    int64_t newTableId();
    // Returns every chip of this node's hands left open by a crash; how many hands it closed.
    // Another node's open hands are its own to settle.
    int recoverOpenHands();
    // The balances of `accounts` in memory become the database's, plus what is still queued for
    // them: what another node sharing the database moved meanwhile reaches this one.
    void readBalances(const std::vector<int64_t>& accounts);
    ChipTotals totals();
    // Write-ahead-log checkpoints completed so far (none for ":memory:").
    int64_t checkpointsDone() const { return m_checkpoints.load(); }
    // The server's clock: the moments the store writes, and what the limits count by.
    Clock& clock() { return m_clock; }

    // Queues SQL for the writer thread; it runs after every movement taken before it, in a
    // transaction with others, under the connection's lock. What it throws is logged and undone
    // alone (its own savepoint). Chips it moves reach the balances in memory once it is in the
    // file.
    void post(std::function<void(SqlConnection*)> work, Written written = {});
    // The same, for a write whose caller hears what it came to: `work` returns it.
    void postCounted(std::function<int64_t(SqlConnection*)> work, Counted done);

  private:
    class Write;
    // The connection's lock; taking it first writes everything queued, so the holder reads and
    // writes after all of it.
    class ConnectionLock {
      public:
        explicit ConnectionLock(Database& db) : m_db(db) {}
        void lock();
        void unlock() { m_raw.unlock(); }
        // Without writing the queue first: for the reads that go on without it.
        std::mutex& raw() { return m_raw; }

      private:
        Database& m_db;
        std::mutex m_raw;
    };
    struct Held {
        int64_t chips = 0;
        bool bot = false;
    };
    // A movement of an account's balance.
    struct Move {
        int64_t account = 0;
        int64_t delta = 0;
    };
    // A piece of work for the writer, with the movements the balances in memory made ahead of
    // the file for it.
    struct Queued {
        std::function<void(SqlConnection*)> work;
        std::vector<Move> ahead;
        Written written;
        int64_t settles = 0;  // the hand it settles, if it does
        // Its chips move the balances in memory only once it is in the file (a credit whose
        // amount the file decides), rather than ahead of it.
        bool movesAfter = false;
    };
    // A connection of its own for the reads (friend lists, asked on a table's way after every
    // hand; profiles, boards, the staff's look-ups): with the write-ahead log it reads beside
    // the writer, and sees what is committed. A read that must see what was queued before it
    // waits for that commit first (whenWritten).
    struct Reader {
        std::unique_lock<std::mutex> lock;
        SqlConnection* db = nullptr;
    };
    Reader reader();
    // The stores of the other subjects (friends, chat, profiles, complaints, gifts, rankings)
    // share this connection and its lock; their tables and queries live in files of their own.
    friend class FriendsStore;
    friend class ChatStore;
    friend class ProfileStore;
    friend class ComplaintStore;
    friend class StaffStore;
    friend class ExtrasStore;
    friend class GiftStore;
    friend class RankingStore;

    Account readAccount(SqlConnection* db, int64_t id);
    // On a write's connection: whether the name is the account's now.
    static bool renameOn(SqlConnection* db, int64_t id, const std::string& name);
    void hashStoredDeviceIds();
    void load();
    void addChips(int64_t account, int64_t delta, const char* reason, std::optional<int64_t> hand);
    // Which account a login names: a device (its id as the client sent it) or a player of the
    // social network (social != 0).
    struct LoginKey {
        std::string device;
        uint64_t social = 0;
    };
    std::optional<Account> keyedAccount(SqlConnection* db, const LoginKey& key);
    std::optional<Account> findKeyed(const LoginKey& key);
    Account createKeyed(const LoginKey& key, const std::function<std::string(int)>& makeName,
                        int tries);
    // Under a write: the account of `key`, made unless it is there; nothing when no name is free.
    std::optional<int64_t> keyedOrNew(const LoginKey& key,
                                      const std::function<std::string(int)>& makeName, int tries);
    void createQueued(LoginKey key, std::function<std::string(int)> makeName, int tries, Made done);
    std::function<std::string(int)> randomGuestName();
    std::function<std::string(int)> numberedSocialName(const std::string& name);
    // Under a write: one more hand played for each, won for the winner.
    void recordPlayed(SqlConnection* db, const std::vector<int64_t>& played,
                      std::optional<int64_t> winner);
    std::optional<std::string> freeName(const std::function<std::string(int attempt)>& makeName,
                                        int tries);
    int64_t signUp(Statement& insert);

    static int logWritten(void* self, ::sqlite3* db, const char* name, int frames);
    void checkpointLoop(std::filesystem::path file, std::chrono::milliseconds every);
    void writerLoop();
    void stopThreads();
    // Under m_mutex: writes what is queued, in order.
    void writeQueued();
    // Under m_mutex: the writes queued up to `through` are in the file or have failed; the
    // reads that waited for them go on.
    void tellWritten(uint64_t through);
    void runQueued(std::vector<Queued>& work);
    // Under m_heldMutex: what a write moved, once committed, reaches the balances in memory.
    void applyChangedLocked(const std::unordered_map<int64_t, Held>& changed);
    // Under m_mutex, no transaction open: the balances of `accounts` become the file's plus what
    // is still ahead of it for them.
    void readBack(const std::vector<int64_t>& accounts);
    // Under m_mutex, no transaction open: refunds the hands whose settlement failed, by the rule
    // for hands a crash left open.
    void retryRecoveries();
    // Returns each chip of an open hand to where it came from (its own transaction).
    void refundOpenHand(int64_t hand);
    int64_t now() const { return m_clock.unixSeconds(); }
    Account withHeldChips(Account account);
    // Under m_heldMutex.
    Held& heldLocked(int64_t id);
    void moveLocked(int64_t id, int64_t delta);
    void aheadLocked(const std::vector<Move>& moves, int sign);
    void queueLocked(Queued work);

    // Everything below is under m_mutex, except what the checkpoint and writer threads own and
    // what m_heldMutex guards.
    Clock m_clock;
    ConnectionLock m_mutex{*this};
    std::unique_ptr<SqlConnection> m_connection;
    SqlConnection* m_db = nullptr;         // m_connection
    SqliteConnection* m_sqlite = nullptr;  // m_connection, for what only SQLite has
    // The ledger's and statistics' statements, on m_db.
    std::unique_ptr<StatementCache> m_statements;
    std::mt19937_64 m_nameRandom;
    bool m_writing = false;
    bool m_memoryMoved = false;  // the balances in memory already show what is being written
    // Balances a synchronous write changed, not yet committed, with whether each is a bot's.
    std::unordered_map<int64_t, Held> m_changedChips;
    std::set<int64_t> m_unsettled;  // hands whose settlement failed, open in the file

    // The balances and pots that decide, and the SQL that brings the file there.
    mutable std::mutex m_heldMutex;
    std::unordered_map<int64_t, Held> m_held;
    std::unordered_map<int64_t, int64_t> m_pots;  // running hands
    // Per account, what the balance in memory moved that the file has not yet: the queued
    // movements and a spending under way.
    std::unordered_map<int64_t, int64_t> m_ahead;
    int m_node = 1;
    std::unique_ptr<RowIds> m_ids;
    ChipRanks m_ranks;
    std::vector<Queued> m_queue;
    uint64_t m_queuedCount = 0;   // writes queued since the store opened
    uint64_t m_writtenCount = 0;  // of those, the ones written or failed
    // Reads waiting for the writes queued before them: how many had been queued, and what goes on.
    std::vector<std::pair<uint64_t, std::function<void()>>> m_waitingReads;
    std::condition_variable m_queueSignal;
    bool m_writerStopping = false;
    std::thread m_writer;

    std::mutex m_readerMutex;
    std::unique_ptr<SqlConnection> m_readerConnection;
    SqlConnection* m_reader = nullptr;  // none for ":memory:", which has only the one connection

    // Copying the write-ahead log back into the database (and syncing both) happens on a thread
    // with a connection of its own, so no commit under the lock copies the log or waits for
    // the disk.
    std::mutex m_checkpointMutex;
    std::condition_variable m_checkpointSignal;
    bool m_stopping = false;
    bool m_logLong = false;
    std::atomic<int64_t> m_checkpoints{0};
    std::thread m_checkpointer;
};

}  // namespace okey::server
