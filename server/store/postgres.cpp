/*
 * Runs the store's SQL on PostgreSQL through one libpq session. The connection hands out
 * statements that rewrite `?` parameters, gather values as text, and run at the first step; libpq
 * then holds the whole result while later steps walk its rows. Each libpq result passes through
 * one check that turns failures into exceptions, apart from the rollback's, which is dropped.
 * Statements write their row counts and take their server-side names in the connection, so they
 * must not outlive it.
 */
#include "server/store/postgres.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

namespace okey::server {
namespace {

constexpr Oid kInt8 = 20;
constexpr Oid kText = 25;

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.empty() ? "unknown error" : text;
}

// The result of a command, or SqlError with the server's message.
Result checked(PGconn* conn, PGresult* raw, const char* what) {
    // Owned from here on, so the result is cleared even when this throws. libpq gives null when it
    // has no result to return; the message then comes from the connection.
    Result result(raw);
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    std::string message =
        std::string(what) + ": " +
        trimmed(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn));
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    // deadlock_detected, serialization_failure
    if (state && (std::strcmp(state, "40P01") == 0 || std::strcmp(state, "40001") == 0)) {
        throw SqlConflict(message);
    }
    throw SqlError(message);
}

void ignoreNotice(void* /*arg*/, const char* /*message*/) {}

}  // namespace

// Turns "a = ? AND b = '?'" into "a = $1 AND b = '?'" with a count of 1. A doubled quote inside a
// literal needs no case of its own: it reads as the end of one literal and the start of the next,
// and both are copied unchanged.
std::pair<std::string, int> numberParameters(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int count = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const size_t end = sql.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? sql.size() : end + 1;
            out.append(sql.substr(i, stop - i));
            // One short of the stop, because the loop's own increment follows.
            i = stop - 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const size_t end = sql.find('\n', i);
            const size_t stop = end == std::string_view::npos ? sql.size() : end;
            out.append(sql.substr(i, stop - i));
            i = stop - 1;
        } else if (c == '?') {
            out += '$' + std::to_string(++count);
        } else {
            out += c;
        }
    }
    return {std::move(out), count};
}

// One SQL text with its bound values and its current result. A kept statement is prepared on the
// server and run again by name; any other sends its text and types with each run.
class PostgresStatement final : public PreparedSql {
  public:
    PostgresStatement(PostgresConnection& db, std::string_view sql, bool kept) : m_db(db) {
        auto [text, count] = numberParameters(sql);
        m_sql = std::move(text);
        m_values.resize(static_cast<size_t>(count));
        m_types.assign(static_cast<size_t>(count), 0);
        m_bound.assign(static_cast<size_t>(count), 0);
        m_kept = kept;
    }

    void bind(int index, int64_t value) override { put(index, std::to_string(value), kInt8); }
    void bind(int index, std::string_view value) override { put(index, std::string(value), kText); }
    void bindNull(int index) override { slot(index).reset(); }
    // Clears the bound values too, so each must be bound again or it goes as null. The name on the
    // server stays, and the next run can reuse it.
    void reset() override {
        m_result.reset();
        m_row = -1;
        for (auto& v : m_values) v.reset();
    }
    bool step() override {
        // Only the first step after a reset sends anything. An INSERT therefore runs once, however
        // often it is stepped, and gives false for having no rows.
        if (!m_result) run();
        if (PQresultStatus(m_result.get()) != PGRES_TUPLES_OK) return false;
        return ++m_row < PQntuples(m_result.get());
    }
    int64_t integer(int column) const override {
        // A null reads as 0, so callers who must tell them apart ask isNull first. The call also
        // throws when no row is current, before the value is touched.
        if (isNull(column)) return 0;
        const char* p = PQgetvalue(m_result.get(), m_row, column);
        if (*p == 't') return 1;  // a boolean
        if (*p == 'f') return 0;
        int64_t value = 0;
        const char* end = p + PQgetlength(m_result.get(), m_row, column);
        if (std::from_chars(p, end, value).ec != std::errc{}) {
            throw SqlError(std::string("not an integer: ") + p);
        }
        return value;
    }
    std::string text(int column) const override {
        if (isNull(column)) return {};
        return std::string(PQgetvalue(m_result.get(), m_row, column),
                           static_cast<size_t>(PQgetlength(m_result.get(), m_row, column)));
    }
    bool isNull(int column) const override {
        // No row is current before the first step or after the last row.
        if (!m_result || m_row < 0 || m_row >= PQntuples(m_result.get()) || column < 0 ||
            column >= PQnfields(m_result.get())) {
            throw SqlError("no column " + std::to_string(column) + " in this row");
        }
        return PQgetisnull(m_result.get(), m_row, column) != 0;
    }

  private:
    std::optional<std::string>& slot(int index) {
        // Parameters count from 1, as in the SQL; the vectors count from 0.
        if (index < 1 || static_cast<size_t>(index) > m_values.size()) {
            throw SqlError("no parameter " + std::to_string(index) + " in: " + m_sql);
        }
        return m_values[static_cast<size_t>(index - 1)];
    }
    void put(int index, std::string value, Oid type) {
        // Checks the index, so it has to come before the write to m_bound.
        slot(index) = std::move(value);
        m_bound[static_cast<size_t>(index - 1)] = type;
    }
    void run() {
        // These point into m_values, which must stay unchanged until libpq returns. A null pointer
        // sends an SQL NULL, and type 0 leaves the type for the server to infer.
        std::vector<const char*> values(m_values.size(), nullptr);
        std::vector<Oid> types(m_values.size(), 0);
        for (size_t i = 0; i < m_values.size(); ++i) {
            if (!m_values[i]) continue;
            values[i] = m_values[i]->c_str();
            types[i] = m_bound[i];
        }
        const int count = static_cast<int>(values.size());
        PGconn* conn = m_db.m_conn;
        if (!m_kept) {
            m_result = checked(conn,
                               PQexecParams(conn, m_sql.c_str(), count, types.data(), values.data(),
                                            nullptr, nullptr, 0),
                               "step");
        } else {
            // Prepared on the server with the types of its first run; a value of another type
            // (never a null, which has none) prepares it again.
            bool same = !m_name.empty();
            // Type 0 marks a null and fits whatever was prepared. After a first run with a BIGINT
            // and a null, a run with a BIGINT and a TEXT differs in the second place and prepares
            // again.
            for (size_t i = 0; same && i < types.size(); ++i) {
                same = types[i] == 0 || types[i] == m_types[i];
            }
            if (!same) {
                // A fresh number each time, as a session refuses to prepare a name it already
                // holds.
                std::string name = "okey_" + std::to_string(m_db.m_nextName++);
                for (size_t i = 0; i < types.size(); ++i) {
                    // A null leaves the type known from an earlier run in place.
                    if (types[i] != 0) m_types[i] = types[i];
                }
                checked(conn, PQprepare(conn, name.c_str(), m_sql.c_str(), count, m_types.data()),
                        "prepare");
                m_name = std::move(name);
            }
            m_result = checked(
                conn,
                PQexecPrepared(conn, m_name.c_str(), count, values.data(), nullptr, nullptr, 0),
                "step");
        }
        m_row = -1;
        // Empty for commands that count no rows, which leaves the changes at 0. A SELECT sets them
        // to its number of rows, so read changes() before the next statement runs.
        const char* changed = PQcmdTuples(m_result.get());
        m_db.m_changes = 0;
        if (changed && *changed)
            std::from_chars(changed, changed + std::strlen(changed), m_db.m_changes);
    }

    PostgresConnection& m_db;
    std::string m_sql;
    bool m_kept = false;
    std::string m_name;  // on the server, once prepared
    std::vector<std::optional<std::string>> m_values;
    std::vector<Oid> m_bound;  // the type of each value bound
    std::vector<Oid> m_types;  // the types it is prepared with
    Result m_result;
    // -1 stands before the first row; step moves on before it compares.
    int m_row = -1;
};

PostgresConnection::PostgresConnection(const std::string& url) {
    m_conn = PQconnectdb(url.c_str());
    if (m_conn == nullptr) throw SqlError("cannot connect: out of memory");
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // Copied before PQfinish frees the connection and its message. The destructor doesn't run
        // for a constructor that throws, so the connection is closed here.
        std::string message = trimmed(PQerrorMessage(m_conn));
        PQfinish(m_conn);
        throw SqlError("cannot connect: " + message);
    }
    // "already exists, skipping" and the like: the store's own SQL, nothing for the log.
    PQsetNoticeProcessor(m_conn, &ignoreNotice, nullptr);
    execute("SET client_encoding = 'UTF8'");
}

PostgresConnection::~PostgresConnection() {
    PQfinish(m_conn);
}

std::unique_ptr<PreparedSql> PostgresConnection::prepare(std::string_view sql, bool kept) {
    return std::make_unique<PostgresStatement>(*this, sql, kept);
}

void PostgresConnection::execute(const std::string& sql) {
    // PQexec takes several commands in one string, which the parameter calls of a statement do
    // not; the result is that of the last one.
    Result result = checked(m_conn, PQexec(m_conn, sql.c_str()), "exec");
    const char* changed = PQcmdTuples(result.get());
    m_changes = 0;
    if (changed && *changed) std::from_chars(changed, changed + std::strlen(changed), m_changes);
}

bool PostgresConnection::inTransaction() const {
    const auto status = PQtransactionStatus(m_conn);
    // A failed transaction still counts: it stays open, refusing further commands, until it is
    // rolled back.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void PostgresConnection::lockSchema() {
    // Any number of the store's own, the same in every server.
    execute("SELECT pg_advisory_xact_lock(5317460)");
}

void PostgresConnection::rollback() noexcept {
    // Errors are dropped, as this must not throw; PQclear accepts a null result.
    PQclear(PQexec(m_conn, "ROLLBACK"));
}

}  // namespace okey::server
