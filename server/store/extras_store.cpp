/*
 * Decides and records bonus claims and advert payments, each decision made in the same writer job
 * as the row it leads to. An advert runs through one advert_offers row: offerAdvert inserts it,
 * advertLoaded stamps its load time, and rewardAdvert stamps paid_at, which closes it. The jobs
 * return an amount or a row count, with 0 for nothing granted.
 */
#include "server/store/extras_store.h"

#include <mutex>

#include "server/store/sql.h"

namespace okey::server {
namespace {

// Payments of `day` to the account or from the address `column` names.
template <typename Who>
int64_t countPaid(SqlConnection* db, const char* column, const Who& who, int64_t day) {
    // A placeholder can stand for a value but not for a column name, so `column` is joined into
    // the text; the callers here pass literals. The count goes by paid_day, so an offer made on
    // day 10 and paid on day 11 uses up a payment of day 11.
    Statement q(db, std::string("SELECT COUNT(*) FROM advert_offers WHERE ") + column +
                        " = ? AND paid_day = ?");
    q.bind(1, who).bind(2, day);
    return q.step() ? q.integer(0) : 0;
}

}  // namespace

ExtrasStore::ExtrasStore(Database& store) : m_store(store) {}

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
            // bonusTaken can still say no while an earlier claim waits for the writer, so this
            // check is the one that decides.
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
                // The open offer is looked for without regard to its day and before the daily
                // count, so making it again uses up none of `perDay`.
                if (open.step()) {
                    if (!reoffer) return 0;
                    const int64_t id = open.integer(0);
                    const int64_t offered = open.integer(1);
                    // Both stamps must go, because advertLoaded keeps a stamp that is already
                    // there and the old load time would then count for the new advert. The row
                    // keeps its amount: an offer stored with 50 and asked for again with 80 still
                    // returns 50.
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
            // A repeated call still matches the open row and is counted, although COALESCE leaves
            // its stamps alone.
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
                // With atMs 100000 and advertMs 30000, an advert loaded at 70000 is paid and one
                // loaded at 70001 is not yet.
                open.bind(1, claim.account).bind(2, claim.atMs - claim.advertMs);
                if (!open.step()) return 0;
                offer = open.integer(0);
                amount = open.integer(1);
            }
            // The counts do not include this payment, so with a limit of 5, four earlier payments
            // pass and five refuse. A refusal writes nothing and the offer stays open for a later
            // claim. A limit left at its default of 0 refuses every claim.
            if (countPaid(db, "account_id", claim.account, claim.day) >= claim.perAccount ||
                countPaid(db, "paid_from", claim.address, claim.day) >= claim.perAddress) {
                return 0;
            }
            // Once paid_at is set, a second claim no longer finds this offer, and paid_day and
            // paid_from are what countPaid reads for the next one.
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
