#include "server/store/migrations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "server/store/postgres.h"
#include "tests/store/backends.h"

namespace okey::store_test {
namespace {

using server::Migration;
using server::SqlConnection;
using server::SqlError;
using server::Statement;

void makeTable(SqlConnection* db) {
    server::execute(db, "CREATE TABLE purses (id BIGINT PRIMARY KEY, chips BIGINT NOT NULL)");
    server::execute(db, "INSERT INTO purses (id, chips) VALUES (1, 5)");
}
void addColumn(SqlConnection* db) {
    server::execute(db, "ALTER TABLE purses ADD COLUMN note TEXT");
}
void failing(SqlConnection* db) {
    server::execute(db, "INSERT INTO purses (id, chips) VALUES (2, 7)");
    server::execute(db, "ALTER TABLE nowhere ADD COLUMN x TEXT");
}

class MigrationsTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { db = freshConnection(GetParam()); }
    int64_t figure(const std::string& sql) {
        Statement q(db.get(), sql);
        return q.step() ? q.integer(0) : -1;
    }
    std::unique_ptr<SqlConnection> db;
};

TEST_P(MigrationsTest, EachStepRunsOnceInOrder) {
    EXPECT_EQ(server::migrate(db.get(), {{1, &makeTable}}), 1);
    EXPECT_EQ(server::migrate(db.get(), {{1, &makeTable}, {2, &addColumn}}), 2);
    EXPECT_EQ(server::migrate(db.get(), {{1, &makeTable}, {2, &addColumn}}), 2);
    EXPECT_EQ(figure("SELECT COUNT(*) FROM purses WHERE note IS NULL"), 1);
    EXPECT_EQ(figure("SELECT COUNT(*) FROM schema_version"), 1);
}

TEST_P(MigrationsTest, AFailingStepLeavesTheDatabaseAsItWas) {
    server::migrate(db.get(), {{1, &makeTable}});
    EXPECT_THROW(server::migrate(db.get(), {{1, &makeTable}, {2, &addColumn}, {3, &failing}}),
                 SqlError);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(figure("SELECT MAX(version) FROM schema_version"), 1);
    EXPECT_EQ(figure("SELECT COUNT(*) FROM purses"), 1);
    EXPECT_THROW(figure("SELECT note FROM purses"), SqlError) << "step 2 went back with step 3";
}

TEST_P(MigrationsTest, ADatabaseNewerThanTheStepsIsRefused) {
    server::migrate(db.get(), {{1, &makeTable}, {2, &addColumn}});
    try {
        server::migrate(db.get(), {{1, &makeTable}});
        FAIL() << "migrated";
    } catch (const SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("schema version 2"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(db->inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Backends, MigrationsTest,
                         testing::Values(Backend::sqlite, Backend::postgresql), backendName);

// Two servers starting on one new database at once: one takes the steps, the other finds them
// taken.
TEST(PostgresMigrations, TwoServersMigratingAtOnceTakeEachStepOnce) {
    const std::string url = PostgresServer::get().freshDatabase();
    std::vector<std::thread> servers;
    std::atomic<int> failed{0};
    for (int i = 0; i < 4; ++i) {
        servers.emplace_back([&] {
            try {
                server::PostgresConnection own(url);
                server::migrate(&own, {{1, &makeTable}, {2, &addColumn}});
            } catch (const SqlError&) {
                ++failed;
            }
        });
    }
    for (auto& t : servers) t.join();
    EXPECT_EQ(failed, 0);
    server::PostgresConnection check(url);
    Statement q(&check, "SELECT COUNT(*) FROM purses");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.integer(0), 1);
}

}  // namespace
}  // namespace okey::store_test
