/*
 * Carries out the SQL layer's connection and statement interfaces with SQLite's C API, turning its
 * error codes into SqlError. A statement keeps the bare handle of its connection, so it must be
 * destroyed before the connection closes.
 */
#include "server/store/sqlite.h"

namespace okey::server {
namespace {

class SqliteStatement final : public PreparedSql {
  public:
    SqliteStatement(sqlite3* db, std::string_view sql, bool kept) : m_db(db) {
        if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                               kept ? SQLITE_PREPARE_PERSISTENT : 0, &m_stmt,
                               nullptr) != SQLITE_OK) {
            // The destructor does not run after this throw, and need not: SQLite sets the
            // statement to null when preparing fails.
            throw SqlError(std::string("prepare: ") + sqlite3_errmsg(db));
        }
    }
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int index, int64_t value) override {
        check(sqlite3_bind_int64(m_stmt, index, value), index);
    }
    void bind(int index, std::string_view value) override {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string may go
        // before the statement runs.
        check(sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT),
              index);
    }
    void bindNull(int index) override { check(sqlite3_bind_null(m_stmt, index), index); }
    void reset() override {
        // The result is ignored because it only repeats the error of the last step, which has
        // already thrown.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    bool step() override {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw SqlError(std::string("step: ") + sqlite3_errmsg(m_db));
    }
    int64_t integer(int column) const override {
        return sqlite3_column_int64(m_stmt, checked(column));
    }
    std::string text(int column) const override {
        // The text is asked for before its size: the call may convert the value, and the size must
        // be that of the converted text.
        const auto* p = sqlite3_column_text(m_stmt, checked(column));
        const int size = sqlite3_column_bytes(m_stmt, column);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(size))
                 : std::string();
    }
    bool isNull(int column) const override {
        return sqlite3_column_type(m_stmt, checked(column)) == SQLITE_NULL;
    }

  private:
    void check(int rc, int index) const {
        if (rc == SQLITE_OK) return;
        throw SqlError("bind " + std::to_string(index) + ": " + sqlite3_errstr(rc));
    }
    int checked(int column) const {
        // The count is 0 when no row is ready, so reading before `step` or after the last row
        // throws.
        if (column < 0 || column >= sqlite3_data_count(m_stmt)) {
            throw SqlError("no column " + std::to_string(column) + " in this row");
        }
        return column;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace

SqliteConnection::SqliteConnection(const std::filesystem::path& file, int flags) {
    if (sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        // A failed open usually still leaves a handle to close, and its message must be copied
        // first.
        sqlite3_close(m_db);
        throw SqlError("cannot open " + file.string() + ": " + message);
    }
}

SqliteConnection::~SqliteConnection() {
    sqlite3_close(m_db);
}

std::unique_ptr<PreparedSql> SqliteConnection::prepare(std::string_view sql, bool kept) {
    return std::make_unique<SqliteStatement>(m_db, sql, kept);
}

void SqliteConnection::execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw SqlError("exec: " + message);
    }
}

void SqliteConnection::rollback() noexcept {
    // With no transaction open SQLite reports an error, which is ignored here, so calling this
    // twice does no harm.
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace okey::server
