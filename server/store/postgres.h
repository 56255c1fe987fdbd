#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>

#include "server/store/sql.h"

namespace okey::server {

// The PostgreSQL driver, through libpq: one session with the server. The store's `?`
// parameters become PostgreSQL's numbered ones; integers go as BIGINT and text as TEXT, both in
// the text format, and come back in it.
class PostgresConnection final : public SqlConnection {
  public:
    // `url` is a libpq connection string (postgresql://...). Throws SqlError with the server's
    // or libpq's message when no session opens; the message never holds the password.
    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    std::unique_ptr<PreparedSql> prepare(std::string_view sql, bool kept) override;
    void execute(const std::string& sql) override;
    int64_t changes() const override { return m_changes; }
    bool inTransaction() const override;
    void begin() override { execute("BEGIN"); }
    void rollback() noexcept override;
    void lockSchema() override;

  private:
    friend class PostgresStatement;
    PGconn* m_conn = nullptr;
    int64_t m_changes = 0;
    int64_t m_nextName = 1;  // of the statements prepared on the server
};

// The text with each `?` outside quotes and comments numbered as PostgreSQL writes it ($1,
// $2...), and how many there were.
std::pair<std::string, int> numberParameters(std::string_view sql);

}  // namespace okey::server
