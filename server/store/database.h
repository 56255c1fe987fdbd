#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace okey::server {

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
    int64_t granted = 0;   // chips the house gave: sign-up grants, bonuses, bot top-ups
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
// most the hand in progress: on the next start its pot goes back to where each chip came from.
// One connection, used by every thread under one lock.
class Database {
  public:
    explicit Database(const std::filesystem::path& file);  // ":memory:" for tests
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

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

    // Takes each stake into a new pot. Throws when a balance cannot pay; nothing moves then.
    int64_t openHand(int64_t tableId, const std::vector<HandStake>& stakes);
    // Pays from the pot of a running hand; returns the winner's new balance.
    int64_t payFromPot(int64_t hand, const PotCredit& credit);
    // Empties the pot to the credits (which must add up to it), applies the transfers (each
    // capped at the payer's balance) and closes the hand with its statistics.
    void settleHand(int64_t hand, const std::vector<PotCredit>& credits,
                    const std::vector<ChipTransfer>& transfers, const std::vector<int64_t>& played,
                    std::optional<int64_t> winner);
    int64_t potOf(int64_t hand);

    // Returns every chip of hands left open by a crash; how many hands it closed.
    int recoverOpenHands();
    ChipTotals totals();

  private:
    Account readAccount(int64_t id);
    void addChips(int64_t account, int64_t delta, const char* reason, std::optional<int64_t> hand);

    void checkpointLoop(std::filesystem::path file);

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    // Copying the write-ahead log back into the database (and syncing it) happens on a thread
    // of its own, so no table waits for the disk while it holds the lock.
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;
    std::thread m_checkpointer;
};

}  // namespace okey::server
