#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "server/store/postgres.h"
#include "server/store/sql.h"
#include "tests/store/backends.h"

namespace okey::store_test {
namespace {

using server::SqlConnection;
using server::SqlError;
using server::Statement;
using server::StatementCache;
using server::Transaction;

class SqlConnectionTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        db = freshConnection(GetParam());
        server::execute(db.get(),
                        "CREATE TABLE purses (id BIGINT PRIMARY KEY, owner TEXT UNIQUE, "
                        "chips BIGINT NOT NULL CHECK (chips >= 0), note TEXT)");
    }
    void TearDown() override {
        cache.clear();  // its statements go before their connection
    }
    int64_t count() {
        Statement q(db.get(), "SELECT COUNT(*) FROM purses");
        return q.step() ? q.integer(0) : -1;
    }
    void insert(int64_t id, const std::string& owner, int64_t chips) {
        Statement q(db.get(), "INSERT INTO purses (id, owner, chips) VALUES (?, ?, ?)", cache);
        q.bind(1, id).bind(2, owner).bind(3, chips).run();
    }

    std::unique_ptr<SqlConnection> db;
    StatementCache cache;
};

TEST_P(SqlConnectionTest, ValuesComeBackAsTheyWentIn) {
    struct Case {
        int64_t chips;
        std::optional<std::string> note;
    };
    const std::vector<Case> cases = {
        {std::numeric_limits<int64_t>::max(), "it's a 'quote' and a ? mark"},
        {0, std::string()},
        {9'000'000'000, std::nullopt},
        {1, "Çağrı ğüşiöç 🀄"},
    };
    int64_t id = 0;
    for (const Case& c : cases) {
        Statement q(db.get(), "INSERT INTO purses (id, owner, chips, note) VALUES (?, ?, ?, ?)",
                    cache);
        ++id;
        q.bind(1, id).bind(2, "p" + std::to_string(id)).bind(3, c.chips);
        if (c.note) {
            q.bind(4, *c.note);
        } else {
            q.bindNull(4);
        }
        q.run();
    }
    Statement read(db.get(), "SELECT chips, note, '?' FROM purses ORDER BY id");
    for (const Case& c : cases) {
        ASSERT_TRUE(read.step());
        EXPECT_EQ(read.integer(0), c.chips);
        EXPECT_EQ(read.isNull(1), !c.note);
        EXPECT_EQ(read.text(1), c.note.value_or(""));
        EXPECT_EQ(read.text(2), "?");  // a question mark in a literal is no parameter
    }
    EXPECT_FALSE(read.step());
}

TEST_P(SqlConnectionTest, ACachedStatementRunsAgainWithNewValues) {
    for (int64_t id = 1; id <= 3; ++id) insert(id, "p" + std::to_string(id), id * 100);
    Statement q(db.get(), "UPDATE purses SET chips = chips - ? WHERE chips >= ? RETURNING id",
                cache);
    q.bind(1, int64_t{150}).bind(2, int64_t{150});
    std::vector<int64_t> paid;
    while (q.step()) paid.push_back(q.integer(0));
    std::sort(paid.begin(), paid.end());
    EXPECT_EQ(paid, (std::vector<int64_t>{2, 3}));
    EXPECT_EQ(db->changes(), 2);
    q.reset();
    q.bind(1, int64_t{1000}).bind(2, int64_t{1000});
    EXPECT_FALSE(q.step());
    EXPECT_EQ(db->changes(), 0);
}

TEST_P(SqlConnectionTest, FailuresAreSqlErrorsWithTheEnginesMessage) {
    insert(1, "ali", 10);
    const auto message = [&](const std::string& sql) -> std::string {
        try {
            Statement q(db.get(), sql);
            q.run();
        } catch (const SqlError& e) {
            return e.what();
        }
        return "no error";
    };
    // What each engine's message says, in its own words.
    const bool pg = GetParam() == Backend::postgresql;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"INSERT INTO purses (id, owner, chips) VALUES (2, 'ali', 1)",
         pg ? "duplicate key value violates unique constraint" : "UNIQUE constraint failed"},
        {"UPDATE purses SET chips = -1", pg ? "violates check constraint" : "CHECK constraint"},
        {"SELEC 1", "syntax error"},
        {"SELECT missing FROM purses",
         pg ? "column \"missing\" does not exist" : "no such column: missing"},
    };
    for (const auto& [sql, said] : cases) {
        EXPECT_NE(message(sql).find(said), std::string::npos) << sql << ": " << message(sql);
    }
    EXPECT_EQ(count(), 1);
}

TEST_P(SqlConnectionTest, ATransactionNotCommittedLeavesNothing) {
    {
        Transaction tx(db.get());
        insert(1, "ali", 10);
        EXPECT_TRUE(db->inTransaction());
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count(), 0);
    {
        Transaction tx(db.get());
        insert(1, "ali", 10);
        tx.commit();
    }
    EXPECT_EQ(count(), 1);
}

// How the store's writer runs queued pieces: each in a savepoint, one failing undone alone.
TEST_P(SqlConnectionTest, AFailedPieceInASavepointTakesNothingElseWithIt) {
    Transaction tx(db.get());
    const std::vector<std::pair<int64_t, std::string>> pieces = {
        {1, "ali"}, {2, "ali"}, {3, "veli"}};
    for (const auto& [id, owner] : pieces) {
        server::execute(db.get(), "SAVEPOINT piece");
        try {
            insert(id, owner, 5);
            server::execute(db.get(), "RELEASE SAVEPOINT piece");
        } catch (const SqlError&) {
            ASSERT_TRUE(db->inTransaction());
            server::execute(db.get(), "ROLLBACK TO SAVEPOINT piece");
            server::execute(db.get(), "RELEASE SAVEPOINT piece");
        }
    }
    tx.commit();
    Statement q(db.get(), "SELECT id FROM purses ORDER BY id");
    std::vector<int64_t> ids;
    while (q.step()) ids.push_back(q.integer(0));
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 3}));
}

TEST_P(SqlConnectionTest, AMissingParameterOrColumnThrows) {
    insert(1, "ali", 10);
    Statement q(db.get(), "SELECT chips FROM purses WHERE id = ?");
    EXPECT_THROW(q.bind(2, int64_t{1}), SqlError);
    q.bind(1, int64_t{1});
    EXPECT_THROW(q.integer(0), SqlError);  // before the first row
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.integer(0), 10);
    EXPECT_THROW(q.integer(1), SqlError);
}

INSTANTIATE_TEST_SUITE_P(Backends, SqlConnectionTest,
                         testing::Values(Backend::sqlite, Backend::postgresql), backendName);

TEST(PostgresParameters, QuestionMarksOutsideQuotesAndCommentsAreNumbered) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"SELECT ?, ?", "SELECT $1, $2"},
        {"SELECT '?', \"a?\" FROM t WHERE x = ?", "SELECT '?', \"a?\" FROM t WHERE x = $1"},
        {"SELECT 'it''s ?' || ?", "SELECT 'it''s ?' || $1"},
        {"SELECT ? -- why?\n, ?", "SELECT $1 -- why?\n, $2"},
        {"SELECT 'open ?", "SELECT 'open ?"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(server::numberParameters(in).first, out) << in;
    EXPECT_EQ(server::numberParameters("SELECT ? , ? , ?").second, 3);
}

TEST(PostgresConnection, AServerThatDoesNotAnswerIsAnErrorWithoutThePassword) {
    try {
        server::PostgresConnection db(
            "postgresql://okey:s3cret@127.0.0.1:1/okey?connect_timeout=5");
        FAIL() << "connected";
    } catch (const SqlError& e) {
        EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("cannot connect"), std::string::npos);
    }
}

}  // namespace
}  // namespace okey::store_test
