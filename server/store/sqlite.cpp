#include "server/store/sqlite.h"

#include <chrono>

#include "server/metrics/server_metrics.h"

namespace okey::server {

Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) !=
        SQLITE_OK) {
        throw SqlError(std::string("prepare: ") + sqlite3_errmsg(db));
    }
}

Statement::Statement(sqlite3* db, std::string_view sql, StatementCache& cache)
    : m_db(db), m_cache(&cache), m_sql(sql) {
    auto& idle = cache.m_idle[m_sql];
    if (!idle.empty()) {
        m_stmt = idle.back();
        idle.pop_back();
        return;
    }
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_stmt, nullptr) != SQLITE_OK) {
        throw SqlError(std::string("prepare: ") + sqlite3_errmsg(db));
    }
}

Statement::~Statement() {
    if (m_cache == nullptr) {
        sqlite3_finalize(m_stmt);
        return;
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    try {
        m_cache->m_idle[m_sql].push_back(m_stmt);
    } catch (...) {
        sqlite3_finalize(m_stmt);
    }
}

void StatementCache::clear() {
    for (auto& [sql, statements] : m_idle) {
        for (sqlite3_stmt* stmt : statements) sqlite3_finalize(stmt);
    }
    m_idle.clear();
}

Statement& Statement::bind(int index, int64_t value) {
    sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int index) {
    sqlite3_bind_null(m_stmt, index);
    return *this;
}

void Statement::reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw SqlError(std::string("step: ") + sqlite3_errmsg(m_db));
}

void Statement::run() {
    while (step()) {
    }
}

int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

std::string Statement::text(int column) const {
    const auto* p = sqlite3_column_text(m_stmt, column);
    return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

void execute(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown";
        sqlite3_free(error);
        throw SqlError("exec: " + message);
    }
}

Transaction::Transaction(sqlite3* db) : m_db(db) {
    execute(db, "BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!m_done) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    const auto began = std::chrono::steady_clock::now();
    execute(m_db, "COMMIT");
    m_done = true;
    serverMetrics().storeCommit.observeSince(began);
}

}  // namespace okey::server
