/*
 * Records gifts in the table gifts and reads the latest back. Both forms of send give the insert
 * to Database::spend as a callback, so the row is written as part of the spending; one returns the
 * new balance, the other reports through `written`.
 */
#include "server/store/gift_store.h"

#include <mutex>

#include "server/store/sql.h"

namespace okey::server {

GiftStore::GiftStore(Database& store) : m_store(store) {}

namespace {

void keep(SqlConnection* db, const GiftSent& g) {
    Statement insert(db,
                     "INSERT INTO gifts (at, from_id, to_id, gift, price, table_id) "
                     "VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, g.at).bind(2, g.from).bind(3, g.to).bind(4, g.gift).bind(5, g.price);
    insert.bind(6, g.tableId).run();
}

}  // namespace

std::optional<int64_t> GiftStore::send(const GiftSent& g) {
    // Under the store's lock, inside the spending's transaction.
    return m_store.spend(g.from, g.price, "gift", [this, &g] { keep(m_store.m_db, g); });
}

bool GiftStore::send(const GiftSent& g, Database::Written written) {
    // `g` is copied into the callback, which waits in the writer's queue and may run after the
    // caller's gift is gone.
    return m_store.spend(
        g.from, g.price, "gift", [g](SqlConnection* db) { keep(db, g); }, std::move(written));
}

std::vector<GiftSent> GiftStore::recent(size_t limit) {
    std::lock_guard lock(m_store.m_mutex);
    Statement q(m_store.m_db,
                "SELECT at, from_id, to_id, gift, price, table_id FROM gifts "
                "ORDER BY id DESC LIMIT ?");
    q.bind(1, static_cast<int64_t>(limit));
    std::vector<GiftSent> result;
    while (q.step()) {
        // The columns are selected in the order of GiftSent's fields.
        result.push_back(
            {q.integer(0), q.integer(1), q.integer(2), q.integer(3), q.integer(4), q.integer(5)});
    }
    return result;
}

}  // namespace okey::server
