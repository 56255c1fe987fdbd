#include "server/store/extras_store.h"

#include <mutex>

#include "server/store/added_column.h"
#include "server/store/sql.h"

namespace okey::server {
namespace {

const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS bonus_claims (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    day INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    at INTEGER NOT NULL,
    PRIMARY KEY (account_id, day)
);
-- An offer is open until it is paid; a player has at most one open.
CREATE TABLE IF NOT EXISTS advert_offers (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    day INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    offered_at INTEGER NOT NULL,
    loaded_at INTEGER,
    paid_at INTEGER
);
CREATE INDEX IF NOT EXISTS advert_offers_by_account ON advert_offers(account_id, day);
CREATE INDEX IF NOT EXISTS advert_offers_open ON advert_offers(account_id, paid_at);
)sql";

// Made once advert_offers holds the columns that tables of an older server lack: when its
// advert loaded (Unix milliseconds), and the day and address of the payment.
const char* kPaidIndexes = R"sql(
CREATE INDEX IF NOT EXISTS advert_offers_paid_by_account ON advert_offers(account_id, paid_day);
CREATE INDEX IF NOT EXISTS advert_offers_paid_from ON advert_offers(paid_from, paid_day);
)sql";

// Payments of `day` to the account or from the address `column` names.
template <typename Who>
int64_t countPaid(SqlConnection* db, const char* column, const Who& who, int64_t day) {
    Statement q(db, std::string("SELECT COUNT(*) FROM advert_offers WHERE ") + column +
                        " = ? AND paid_day = ?");
    q.bind(1, who).bind(2, day);
    return q.step() ? q.integer(0) : 0;
}

}  // namespace

ExtrasStore::ExtrasStore(Database& store) : m_store(store) {
    std::lock_guard lock(m_store.m_mutex);
    SqlConnection* db = m_store.m_db;
    execute(db, kSchema);
    addColumnUnlessPresent(db, "advert_offers", "loaded_ms", "INTEGER");
    addColumnUnlessPresent(db, "advert_offers", "paid_day", "INTEGER");
    addColumnUnlessPresent(db, "advert_offers", "paid_from", "TEXT");
    execute(db, kPaidIndexes);
}

bool ExtrasStore::bonusTaken(int64_t account, int64_t day) {
    auto reader = m_store.reader();
    Statement q(reader.db, "SELECT 1 FROM bonus_claims WHERE account_id = ? AND day = ?");
    q.bind(1, account).bind(2, day);
    return q.step();
}

void ExtrasStore::claimBonus(int64_t account, int64_t day, int64_t amount, int64_t at,
                             Database::Counted done) {
    // On the writer, inside the transaction of the credit: two claims at once are written one
    // after the other, and the second finds the first.
    m_store.grantClaim(
        account, "bonus",
        [=](SqlConnection* db) -> int64_t {
            Statement taken(db, "SELECT 1 FROM bonus_claims WHERE account_id = ? AND day = ?");
            taken.bind(1, account).bind(2, day);
            if (taken.step()) return 0;
            Statement claim(
                db, "INSERT INTO bonus_claims (account_id, day, amount, at) VALUES (?,?,?,?)");
            claim.bind(1, account).bind(2, day).bind(3, amount).bind(4, at).run();
            return amount;
        },
        std::move(done));
}

void ExtrasStore::offerAdvert(int64_t account, int64_t day, int64_t amount, int64_t at,
                              int64_t perDay, bool reoffer, Database::Counted done) {
    m_store.postCounted(
        [=](SqlConnection* db) -> int64_t {
            {
                Statement open(db,
                               "SELECT id, amount FROM advert_offers WHERE account_id = ? AND "
                               "paid_at IS NULL ORDER BY id DESC LIMIT 1");
                open.bind(1, account);
                if (open.step()) {
                    if (!reoffer) return 0;
                    const int64_t id = open.integer(0);
                    const int64_t offered = open.integer(1);
                    Statement rearm(db,
                                    "UPDATE advert_offers SET loaded_at = NULL, loaded_ms = NULL "
                                    "WHERE id = ?");
                    rearm.bind(1, id).run();
                    return offered;
                }
            }
            {
                Statement made(
                    db, "SELECT COUNT(*) FROM advert_offers WHERE account_id = ? AND day = ?");
                made.bind(1, account).bind(2, day);
                if (made.step() && made.integer(0) >= perDay) return 0;
            }
            Statement insert(db,
                             "INSERT INTO advert_offers (account_id, day, amount, offered_at) "
                             "VALUES (?, ?, ?, ?)");
            insert.bind(1, account).bind(2, day).bind(3, amount).bind(4, at).run();
            return amount;
        },
        std::move(done));
}

void ExtrasStore::advertLoaded(int64_t account, int64_t atMs, Database::Counted done) {
    m_store.postCounted(
        [=](SqlConnection* db) -> int64_t {
            // The first word counts: saying it again does not move the advert's start.
            Statement q(db,
                        "UPDATE advert_offers SET loaded_at = COALESCE(loaded_at, ?), "
                        "loaded_ms = COALESCE(loaded_ms, ?) WHERE account_id = ? AND "
                        "paid_at IS NULL");
            q.bind(1, atMs / 1000).bind(2, atMs).bind(3, account).run();
            return db->changes();
        },
        std::move(done));
}

void ExtrasStore::rewardAdvert(const RewardClaim& claim, Database::Counted done) {
    // On the writer, inside the transaction of the credit.
    m_store.grantClaim(
        claim.account, "reward",
        [claim](SqlConnection* db) -> int64_t {
            int64_t offer = 0;
            int64_t amount = 0;
            {
                Statement open(db,
                               "SELECT id, amount FROM advert_offers WHERE account_id = ? AND "
                               "paid_at IS NULL AND loaded_ms IS NOT NULL AND loaded_ms <= ? "
                               "ORDER BY id DESC LIMIT 1");
                open.bind(1, claim.account).bind(2, claim.atMs - claim.advertMs);
                if (!open.step()) return 0;
                offer = open.integer(0);
                amount = open.integer(1);
            }
            if (countPaid(db, "account_id", claim.account, claim.day) >= claim.perAccount ||
                countPaid(db, "paid_from", claim.address, claim.day) >= claim.perAddress) {
                return 0;
            }
            Statement pay(db,
                          "UPDATE advert_offers SET paid_at = ?, paid_day = ?, paid_from = ? "
                          "WHERE id = ?");
            pay.bind(1, claim.atMs / 1000).bind(2, claim.day).bind(3, claim.address);
            pay.bind(4, offer).run();
            return amount;
        },
        std::move(done));
}

}  // namespace okey::server
