/*
 * Ties prepared statements and transactions to the lifetime of the objects that hold them,
 * whichever driver is behind. A cached statement is taken out while in use, so two alive with the
 * same SQL get one each.
 */
#include "server/store/sql.h"

#include <chrono>

#include "server/metrics/server_metrics.h"

namespace okey::server {

Statement::Statement(SqlConnection* db, std::string_view sql) : m_stmt(db->prepare(sql, false)) {}

Statement::Statement(SqlConnection* db, std::string_view sql, StatementCache& cache)
    : m_cache(&cache), m_sql(sql) {
    auto& idle = cache.m_idle[m_sql];
    if (!idle.empty()) {
        m_stmt = std::move(idle.back());
        idle.pop_back();
        return;
    }
    m_stmt = db->prepare(sql, true);
}

Statement::~Statement() {
    if (m_cache == nullptr) return;
    // Reset comes before the return, so the next borrower finds neither old bindings nor a
    // half-read result.
    m_stmt->reset();
    try {
        m_cache->m_idle[m_sql].push_back(std::move(m_stmt));
    } catch (...) {
    }
}

void Statement::run() {
    while (step()) {
    }
}

int64_t Statement::insertedId() {
    if (!step()) throw SqlError("an insert returned no id");
    const int64_t id = integer(0);
    run();  // a statement still in progress would hold back the commit
    return id;
}

Transaction::Transaction(SqlConnection* db) : m_db(db) {
    db->begin();
}

Transaction::~Transaction() {
    if (!m_done) m_db->rollback();
}

void Transaction::commit() {
    const auto began = std::chrono::steady_clock::now();
    m_db->execute("COMMIT");
    // Set after COMMIT succeeds: if it throws, the destructor still rolls back.
    m_done = true;
    serverMetrics().storeCommit.observeSince(began);
}

}  // namespace okey::server
