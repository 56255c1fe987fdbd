#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace okey::server {

class SqlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One prepared statement; values only ever go in through bound parameters.
class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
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
