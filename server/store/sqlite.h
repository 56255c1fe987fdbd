#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "server/store/sql.h"

namespace okey::server {

// The SQLite driver: one connection to a database file (or ":memory:", or a URI such as a named
// in-memory database "file:/NAME?vfs=memdb" that a test filled beforehand).
class SqliteConnection final : public SqlConnection {
  public:
    // `flags` as sqlite3_open_v2 takes them. Throws SqlError when the file does not open.
    explicit SqliteConnection(const std::filesystem::path& file, int flags = SQLITE_OPEN_READWRITE |
                                                                             SQLITE_OPEN_CREATE |
                                                                             SQLITE_OPEN_URI);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::unique_ptr<PreparedSql> prepare(std::string_view sql, bool kept) override;
    void execute(const std::string& sql) override;
    int64_t changes() const override { return sqlite3_changes64(m_db); }
    bool inTransaction() const override { return sqlite3_get_autocommit(m_db) == 0; }
    void begin() override { execute("BEGIN IMMEDIATE"); }
    void rollback() noexcept override;

    // For what only SQLite has: the write-ahead log's hooks and checkpoints.
    sqlite3* handle() const { return m_db; }

  private:
    sqlite3* m_db = nullptr;
};

}  // namespace okey::server
