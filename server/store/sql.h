#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The store's SQL layer: one connection interface, a driver per database engine (SQLite,
// PostgreSQL), and the statements and transactions the store's files write their SQL with.
// Parameters are written `?` and numbered in order; values only ever go in bound.
namespace okey::server {

// A failure of the database, with the engine's own message.
class SqlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The database gave up the transaction for another's sake (a deadlock between the
// transactions of two nodes sharing it): done again from its start, it may well pass.
class SqlConflict : public SqlError {
  public:
    using SqlError::SqlError;
};

// A statement prepared by a driver. Parameters and columns count from 1 and 0, as in SQLite.
class PreparedSql {
  public:
    virtual ~PreparedSql() = default;
    virtual void bind(int index, int64_t value) = 0;
    virtual void bind(int index, std::string_view value) = 0;
    virtual void bindNull(int index) = 0;
    // Ready to run again; the bindings are cleared.
    virtual void reset() = 0;
    // Runs the statement on its first call; true while a row is ready.
    virtual bool step() = 0;
    virtual int64_t integer(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual bool isNull(int column) const = 0;
};

// One connection to a database. Used by one thread at a time.
class SqlConnection {
  public:
    virtual ~SqlConnection() = default;
    virtual std::unique_ptr<PreparedSql> prepare(std::string_view sql, bool kept) = 0;
    // Statements without parameters, separated by semicolons.
    virtual void execute(const std::string& sql) = 0;
    // The rows the last INSERT, UPDATE or DELETE changed.
    virtual int64_t changes() const = 0;
    // Whether a transaction is open: a failure that ended it leaves none.
    virtual bool inTransaction() const = 0;
    // Opens a transaction that holds the right to write from its start.
    virtual void begin() = 0;
    // Rolls back whatever is open; never throws.
    virtual void rollback() noexcept = 0;
    // In a transaction: waits until no other connection changes the schema, until the end of
    // the transaction (two servers starting on one database at once).
    virtual void lockSchema() {}
};

// Statements a connection runs again and again, each prepared once: preparing one of a hand's
// small statements costs more than running it. Used under its connection's lock only, and
// cleared before the connection closes.
class StatementCache {
  public:
    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    void clear() { m_idle.clear(); }

  private:
    friend class Statement;
    std::unordered_map<std::string, std::vector<std::unique_ptr<PreparedSql>>> m_idle;
};

// One prepared statement; values only ever go in through bound parameters.
class Statement {
  public:
    Statement(SqlConnection* db, std::string_view sql);
    // Taken from `cache` (prepared there the first time) and given back when done.
    Statement(SqlConnection* db, std::string_view sql, StatementCache& cache);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, int64_t value) {
        m_stmt->bind(index, value);
        return *this;
    }
    Statement& bind(int index, std::string_view value) {
        m_stmt->bind(index, value);
        return *this;
    }
    Statement& bindNull(int index) {
        m_stmt->bindNull(index);
        return *this;
    }
    void reset() { m_stmt->reset(); }       // ready to run again with new bindings
    bool step() { return m_stmt->step(); }  // true while a row is ready
    void run();                             // steps a statement that returns no rows
    // Runs an INSERT ... RETURNING id to its end: the new row's id.
    int64_t insertedId();
    int64_t integer(int column) const { return m_stmt->integer(column); }
    std::string text(int column) const { return m_stmt->text(column); }
    bool isNull(int column) const { return m_stmt->isNull(column); }

  private:
    std::unique_ptr<PreparedSql> m_stmt;
    StatementCache* m_cache = nullptr;
    std::string m_sql;  // the cache's key
};

inline void execute(SqlConnection* db, const std::string& sql) {
    db->execute(sql);
}

// Commits when `commit` is called, rolls back otherwise: a failed step leaves no half change.
class Transaction {
  public:
    explicit Transaction(SqlConnection* db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    SqlConnection* m_db;
    bool m_done = false;
};

}  // namespace okey::server
