/*
 * Moves chips between accounts, pots and the house, with the stored balance and its ledger row
 * changed together in addChips. Some movements run at once under m_mutex in a Write, and memory
 * follows at the commit. Others change memory first under m_heldMutex and queue work that repeats
 * the same movement in the database, so the two must agree to the chip. Where both locks are
 * needed, m_mutex is taken first. A hand runs through openHand, any payFromPot calls and
 * settleHand, while recoverOpenHands refunds hands left open.
 */
#include <algorithm>
#include <future>
#include <stdexcept>
#include <unordered_map>

#include "server/log.h"
#include "server/store/database_internal.h"
#include "server/store/row_ids.h"

// The chips: balances, the pots of hands, and the ledger row of every movement.
namespace okey::server {
namespace {

// Reasons that move chips between a player and the house rather than between players: a gift's
// price goes to the house.
const char* kGrantReasons = "('signup','bonus','reward','bot_topup','gift')";

}  // namespace

// A negative delta takes chips, zero or more adds them. Taking 30 from a stored 20 matches no row
// and throws ShortOfChips, as does taking from an account that is not there, since one UPDATE
// tests both. The throw comes before the ledger insert, so a refused movement has no row.
void Database::addChips(int64_t account, int64_t delta, const char* reason,
                        std::optional<int64_t> hand) {
    if (!m_writing) throw std::logic_error("chips move only inside a write transaction");
    // The stored balance moves by the delta, never to a figure of this node's memory, and chips
    // are taken only where it covers them: nodes sharing the database each hold balances of
    // their own, and the database decides between them.
    const bool takes = delta < 0;
    Statement update(m_db,
                     takes ? "UPDATE accounts SET chips = chips - ? WHERE id = ? AND chips >= ? "
                             "RETURNING chips, bot"
                           : "UPDATE accounts SET chips = chips + ? WHERE id = ? "
                             "RETURNING chips, bot",
                     *m_statements);
    if (takes) {
        update.bind(1, -delta).bind(2, account).bind(3, -delta);
    } else {
        update.bind(1, delta).bind(2, account);
    }
    if (!update.step()) {
        if (takes) {
            throw ShortOfChips("account " + std::to_string(account) + " holds less than " +
                               std::to_string(-delta) + " or is not there");
        }
        throw SqlError("no account " + std::to_string(account));
    }
    // Kept for Write::commit, which applies it to memory; several movements of one account add up.
    // It is left out when the caller has moved memory already: a spending of 50 from 200 has made
    // it 150, and recording it again would make it 100.
    if (!m_memoryMoved) {
        Held& change = m_changedChips[account];
        change.chips += delta;
        change.bot = update.integer(1) != 0;
    }
    update.run();
    Statement row(m_db,
                  "INSERT INTO ledger (account_id, delta, reason, hand_id, at) VALUES (?,?,?,?,?)",
                  *m_statements);
    row.bind(1, account).bind(2, delta).bind(3, reason);
    // The hand id ties the row to its hand: refundOpenHand sums a hand's movements by it.
    // Movements outside a hand store NULL.
    if (hand) {
        row.bind(4, *hand);
    } else {
        row.bindNull(4);
    }
    row.bind(5, now()).run();
}

int64_t Database::balance(int64_t id) {
    std::lock_guard held(m_heldMutex);
    return heldLocked(id).chips;
}

// Counted from 1: with three balances above his he is 4th. 0 means that the account is not among
// the balances in memory.
int64_t Database::rankOf(int64_t id) {
    std::lock_guard held(m_heldMutex);
    const auto it = m_held.find(id);
    if (it == m_held.end()) return 0;
    return m_ranks.above(it->second.chips) + 1;
}

// One result for each id, in the order given, so callers can match them by position. An account
// not held in memory gives 0 and is not loaded.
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
    // The commit has applied the change to memory and let go of m_heldMutex, which balance() takes
    // again.
    return balance(id);
}

// Empty when memory or the database does not cover the amount; any other failure is thrown. In
// both cases the chips taken in memory are given back. `alongside` runs in the same transaction,
// so its writes and the spending stand or fall together.
std::optional<int64_t> Database::spend(int64_t id, int64_t amount, const char* reason,
                                       const std::function<void()>& alongside) {
    if (amount <= 0) throw std::invalid_argument("a spending is a positive amount");
    std::lock_guard lock(m_mutex);
    // The chips are taken in memory first, where stakes are; whatever was queued until then is
    // written before this, so the file moves in the same order.
    const std::vector<Move> taken{{id, -amount}};
    std::vector<Queued> before;
    {
        // The check, the taking and the swap of the queue share one lock: a movement queued later
        // lands in the new queue and is written after this one. The aheadLocked call with 1 is
        // matched by one with -1 on every way out below.
        std::lock_guard held(m_heldMutex);
        if (heldLocked(id).chips < amount) return std::nullopt;
        moveLocked(id, -amount);
        aheadLocked(taken, 1);
        before.swap(m_queue);
    }
    try {
        // If the account has 0 stored and a queued grant of 50, memory allows a spending of 50,
        // but the database would refuse it unless the grant is written first.
        runQueued(before);
        Write tx(*this);
        // Set for this one movement only. Chips that `alongside` moves have not reached memory, so
        // they must be recorded as usual.
        m_memoryMoved = true;
        addChips(id, -amount, reason, std::nullopt);
        m_memoryMoved = false;
        if (alongside) alongside();
        tx.commit();
    } catch (const ShortOfChips&) {
        // Memory held more than the database: another node spent them. He is told what it holds.
        m_memoryMoved = false;
        {
            std::lock_guard held(m_heldMutex);
            aheadLocked(taken, -1);
            moveLocked(id, amount);
        }
        // Called once the lock above is released and the movement is no longer counted as ahead.
        readBack({id});
        return std::nullopt;
    } catch (...) {
        m_memoryMoved = false;
        std::lock_guard held(m_heldMutex);
        aheadLocked(taken, -1);
        moveLocked(id, amount);
        throw;
    }
    std::lock_guard held(m_heldMutex);
    aheadLocked(taken, -1);
    // A queued write that failed just now may have read his balance back.
    return heldLocked(id).chips;
}

// True means that the chips are gone from memory and the write is queued, not that it has been
// made; `written` is handed on for that. False leaves everything untouched, and `written` is not
// called here.
bool Database::spend(int64_t id, int64_t amount, const char* reason,
                     std::function<void(SqlConnection*)> alongside, Written written) {
    if (amount <= 0) throw std::invalid_argument("a spending is a positive amount");
    std::lock_guard held(m_heldMutex);
    if (heldLocked(id).chips < amount) return false;
    moveLocked(id, -amount);
    // The reason is copied into a string because the work runs after this call has returned.
    // `alongside` comes after addChips, so it does not run when the database refuses the chips.
    auto work = [this, id, amount, reason = std::string(reason),
                 alongside = std::move(alongside)](SqlConnection* db) {
        addChips(id, -amount, reason.c_str(), std::nullopt);
        if (alongside) alongside(db);
    };
    // The list of moves has to repeat what moveLocked did above and what the work does in the
    // database.
    queueLocked(Queued{std::move(work), {{id, -amount}}, std::move(written), 0});
    return true;
}

// The returned balance already includes the amount, though the database gets it later.
int64_t Database::grantQueued(int64_t id, int64_t amount, const char* reason) {
    std::lock_guard held(m_heldMutex);
    heldLocked(id);
    moveLocked(id, amount);
    auto work = [this, id, amount, reason = std::string(reason)](SqlConnection*) {
        addChips(id, amount, reason.c_str(), std::nullopt);
    };
    queueLocked(Queued{std::move(work), {{id, amount}}, {}, 0});
    return heldLocked(id).chips;
}

// The amount is known only once `claim` has run inside the write, so nothing is moved in memory
// beforehand. What the claim writes and the chips it earns belong to the same write. An amount of
// 0 or less moves nothing and counts as 0.
void Database::grantClaim(int64_t id, const char* reason,
                          std::function<int64_t(SqlConnection*)> claim, Counted done) {
    postCounted(
        [this, id, reason = std::string(reason), claim = std::move(claim)](SqlConnection* db) {
            const int64_t amount = claim(db);
            if (amount <= 0) return int64_t{0};
            addChips(id, amount, reason.c_str(), std::nullopt);
            return amount;
        },
        std::move(done));
}

std::optional<int64_t> Database::grantClaim(int64_t id, const char* reason,
                                            const std::function<int64_t()>& claim) {
    std::lock_guard lock(m_mutex);
    Write tx(*this);
    const int64_t amount = claim();
    // Leaves before the commit, so whatever claim() wrote is not kept either.
    if (amount <= 0) return std::nullopt;
    addChips(id, amount, reason, std::nullopt);
    tx.commit();
    return balance(id);
}

// Takes every stake or none: the checks all come before the first movement.
int64_t Database::openHand(int64_t tableId, const std::vector<HandStake>& stakes) {
    // Stakes are summed by account before the check. Two stakes of 60 from an account holding 100
    // would each pass alone, but together they owe 120 and are refused.
    std::unordered_map<int64_t, int64_t> owed;
    int64_t pot = 0;
    for (const auto& s : stakes) {
        if (s.amount < 0) throw std::invalid_argument("a stake is not negative");
        owed[s.account] += s.amount;
        pot += s.amount;
    }
    // Taken before the balances' lock: a new block of numbers is a round trip to the database.
    const int64_t hand = m_ids->next(NumberedRow::hand);
    std::lock_guard held(m_heldMutex);
    for (const auto& [account, amount] : owed) {
        if (heldLocked(account).chips < amount) {
            throw SqlError("account " + std::to_string(account) + " cannot pay the stake");
        }
    }
    std::vector<Move> ahead;
    for (const auto& s : stakes) {
        moveLocked(s.account, -s.amount);
        ahead.push_back({s.account, -s.amount});
    }
    // An entry here is what makes the hand open in memory: payFromPot and settleHand need it, and
    // recoverOpenHands passes over hands that have one.
    m_pots[hand] = pot;
    // The start time is taken now, not when the writer gets to it. The hand's row is inserted
    // ahead of the stakes, with the pot already at their sum.
    auto work = [this, hand, tableId, pot, stakes, at = now()](SqlConnection* db) {
        Statement insert(db,
                         "INSERT INTO hands (id, table_id, pot, open, started_at, node) "
                         "VALUES (?, ?, ?, 1, ?, ?)",
                         *m_statements);
        insert.bind(1, hand)
            .bind(2, tableId)
            .bind(3, pot)
            .bind(4, at)
            .bind(5, static_cast<int64_t>(m_node))
            .run();
        for (const auto& s : stakes) addChips(s.account, -s.amount, "stake", hand);
    };
    queueLocked(Queued{std::move(work), std::move(ahead), {}, 0});
    return hand;
}

// Lowers the pot that settleHand must later match: 20 paid from a pot of 80 leaves 60, and the
// settlement's credits must then come to exactly 60. Returns the account's new balance in memory.
int64_t Database::payFromPot(int64_t hand, const PotCredit& credit) {
    std::lock_guard held(m_heldMutex);
    const auto pot = m_pots.find(hand);
    if (pot == m_pots.end()) throw SqlError("no open hand " + std::to_string(hand));
    if (credit.amount < 0 || credit.amount > pot->second) {
        throw SqlError("hand " + std::to_string(hand) + " holds too little");
    }
    // Asked for before the pot changes, so a throw here leaves the pot whole.
    heldLocked(credit.account);
    pot->second -= credit.amount;
    moveLocked(credit.account, credit.amount);
    auto work = [this, hand, credit = PotCredit(credit),
                 reason = std::string(credit.reason)](SqlConnection* db) {
        Statement update(db, "UPDATE hands SET pot = pot - ? WHERE id = ? AND open = 1",
                         *m_statements);
        update.bind(1, credit.amount).bind(2, hand).run();
        // No row changed means that the hand is not open in the database; the throw fails the
        // whole work, so the credit is not written.
        if (db->changes() != 1) throw SqlError("no open hand " + std::to_string(hand));
        addChips(credit.account, credit.amount, reason.c_str(), hand);
    };
    queueLocked(Queued{std::move(work), {{credit.account, credit.amount}}, {}, 0});
    return heldLocked(credit.account).chips;
}

// Reads the database, not m_pots, so movements still queued do not show. An unknown hand gives 0,
// as does one that has been settled or refunded.
int64_t Database::potOf(int64_t hand) {
    std::lock_guard lock(m_mutex);
    Statement q(m_db, "SELECT pot FROM hands WHERE id = ?");
    q.bind(1, hand);
    return q.step() ? q.integer(0) : 0;
}

// Pays out the whole pot, then moves the transfers between players, and returns what the winner
// gained from both, without deducting his stake. The lock is held to the end, so the work enters
// the queue in the order in which memory moved.
int64_t Database::settleHand(int64_t hand, const std::vector<PotCredit>& credits,
                             const std::vector<ChipTransfer>& transfers,
                             const std::vector<int64_t>& played, std::optional<int64_t> winner,
                             Written written) {
    struct Movement {
        int64_t account;
        int64_t delta;
        std::string reason;
    };
    std::vector<Movement> movements;
    std::lock_guard held(m_heldMutex);
    const auto pot = m_pots.find(hand);
    int64_t paid = 0;
    for (const auto& c : credits) {
        if (c.amount < 0) throw std::invalid_argument("a pot credit is not negative");
        heldLocked(c.account);
        paid += c.amount;
    }
    // The credits must add up to the pot exactly; neither a remainder nor an excess is accepted.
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
    int64_t gained = 0;
    std::vector<Move> ahead;
    for (const auto& c : credits) {
        moveLocked(c.account, c.amount);
        movements.push_back({c.account, c.amount, c.reason});
        ahead.push_back({c.account, c.amount});
        if (winner && c.account == *winner) gained += c.amount;
    }
    std::vector<Movement> doubled;
    for (const auto& t : transfers) {
        // Capped by the balance at this moment, after the pot's credits and earlier transfers. A
        // payer with 50 who owes 40 twice pays 40 and then 10; with nothing left, the transfer is
        // skipped. The capped amount is what gets queued, so the database takes the same.
        const int64_t amount = std::min(t.amount, heldLocked(t.from).chips);
        if (amount <= 0) continue;
        moveLocked(t.from, -amount);
        moveLocked(t.to, amount);
        doubled.push_back({t.from, -amount, t.reason});
        doubled.push_back({t.to, amount, t.reason});
        ahead.push_back({t.from, -amount});
        ahead.push_back({t.to, amount});
        if (winner && t.to == *winner) gained += amount;
    }
    // The pot's credits come first, then the close, then the transfers. The close also tests the
    // stored pot against the sum paid; if they differ it throws, and the credits written just
    // before are undone with the rest.
    auto work = [this, hand, paid, winner, played, movements = std::move(movements),
                 doubled = std::move(doubled), at = now()](SqlConnection* db) {
        for (const auto& m : movements) addChips(m.account, m.delta, m.reason.c_str(), hand);
        Statement close(db,
                        "UPDATE hands SET pot = pot - ?, open = 0, winner = ?, ended_at = ? "
                        "WHERE id = ? AND open = 1 AND pot = ?",
                        *m_statements);
        close.bind(1, paid);
        if (winner) {
            close.bind(2, *winner);
        } else {
            close.bindNull(2);
        }
        close.bind(3, at).bind(4, hand).bind(5, paid).run();
        if (db->changes() != 1) {
            throw SqlError("hand " + std::to_string(hand) +
                           " is not open or its pot does not match");
        }
        for (const auto& m : doubled) addChips(m.account, m.delta, m.reason.c_str(), hand);
        recordPlayed(db, played, winner);
    };
    queueLocked(Queued{std::move(work), std::move(ahead), std::move(written), hand});
    return gained;
}

// Waits until the writer reports. The callback may refer to the local promise because get() does
// not return before it is called. It must not be called on the thread that runs the callbacks,
// which would wait for itself. If the queuing itself throws, there is nothing to wait for.
void Database::settleHand(int64_t hand, const std::vector<PotCredit>& credits,
                          const std::vector<ChipTransfer>& transfers,
                          const std::vector<int64_t>& played, std::optional<int64_t> winner) {
    std::promise<bool> written;
    auto inFile = written.get_future();
    settleHand(hand, credits, transfers, played, winner,
               [&written](bool ok) { written.set_value(ok); });
    if (!inFile.get()) {
        throw SqlError("the settlement of hand " + std::to_string(hand) + " was not written");
    }
}

// Handles only hands of this node, and returns how many it refunded. Each refund commits by
// itself, so a failure keeps those already done.
int Database::recoverOpenHands() {
    std::lock_guard lock(m_mutex);
    std::vector<int64_t> open;
    {
        Statement q(m_db, "SELECT id FROM hands WHERE open = 1 AND node = ?");
        q.bind(1, static_cast<int64_t>(m_node));
        while (q.step()) open.push_back(q.integer(0));
    }
    {
        // Hands this process is playing are not a crash's.
        std::lock_guard held(m_heldMutex);
        // m_heldMutex is released right after this, since the commit of each refund takes it.
        std::erase_if(open, [this](int64_t hand) { return m_pots.contains(hand); });
    }
    for (int64_t hand : open) {
        refundOpenHand(hand);
        m_unsettled.erase(hand);
    }
    return static_cast<int>(open.size());
}

// Called with m_mutex held. A player who staked 20 and was paid 5 has a net of -15 and gets 15
// back. The refund rows carry the hand's id too, so its ledger then sums to 0 for each account.
void Database::refundOpenHand(int64_t hand) {
    Write tx(*this);
    // Undo each account's net movement in the hand: stakes come back, a bonus goes back.
    std::vector<std::pair<int64_t, int64_t>> nets;
    {
        // Read to the end before addChips adds further rows for the same hand.
        Statement q(m_db,
                    "SELECT account_id, SUM(delta) FROM ledger WHERE hand_id = ? "
                    "GROUP BY account_id");
        q.bind(1, hand);
        while (q.step()) nets.emplace_back(q.integer(0), q.integer(1));
    }
    for (auto [account, net] : nets) {
        if (net != 0) addChips(account, -net, "refund", hand);
    }
    Statement close(m_db,
                    "UPDATE hands SET pot = 0, open = 0, ended_at = ? WHERE id = ? AND open = 1",
                    *m_statements);
    close.bind(1, now()).bind(2, hand).run();
    tx.commit();
}

// Figures as the database has them; queued movements are not in yet. A grant of 1000 followed by a
// stake of 20 gives balances 980, pots 20 and granted 1000, because a stake is not among the
// house's reasons.
ChipTotals Database::totals() {
    std::lock_guard lock(m_mutex);
    ChipTotals t;
    Statement b(m_db, "SELECT COALESCE(SUM(chips), 0) FROM accounts");
    if (b.step()) t.balances = b.integer(0);
    Statement p(m_db, "SELECT COALESCE(SUM(pot), 0) FROM hands WHERE open = 1");
    if (p.step()) t.pots = p.integer(0);
    // The reasons are a constant list put into the SQL text. A new reason that moves chips to or
    // from the house has to be added there, or this sum leaves it out.
    Statement g(m_db, (std::string("SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE reason IN ") +
                       kGrantReasons)
                          .c_str());
    if (g.step()) t.granted = g.integer(0);
    return t;
}

}  // namespace okey::server
