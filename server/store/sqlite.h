#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace okey::server {

class SqlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Statements a connection runs again and again, each prepared once: preparing one of a hand's
// small statements costs more than running it. Used under its connection's lock only, and
// cleared before the connection closes.
class StatementCache {
  public:
    StatementCache() = default;
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    void clear();

  private:
    friend class Statement;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> m_idle;
};

// One prepared statement; values only ever go in through bound parameters.
class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    // Taken from `cache` (prepared there the first time) and given back when done.
    Statement(sqlite3* db, std::string_view sql, StatementCache& cache);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, int64_t value);
    Statement& bind(int index, std::string_view value);
    Statement& bindNull(int index);
    void reset();  // ready to run again with new bindings
    bool step();   // true while a row is ready
    void run();    // steps a statement that returns no rows
    int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

  private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    StatementCache* m_cache = nullptr;
    std::string m_sql;  // the cache's key
};

void execute(sqlite3* db, const char* sql);

// Commits when `commit` is called, rolls back otherwise: a failed step leaves no half change.
class Transaction {
  public:
    explicit Transaction(sqlite3* db);
    ~Transaction();
    void commit();

  private:
    sqlite3* m_db;
    bool m_done = false;
};

}  // namespace okey::server
