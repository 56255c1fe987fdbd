#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "server/store/migrations.h"
#include "server/store/postgres.h"
#include "server/store/sql.h"
#include "tests/e2e/server_process.h"
#include "tests/store/backends.h"

// okey-server with --store: the store on PostgreSQL, migrated at the start; a database that does
// not answer stops the server before it listens.
namespace okey::store_test {
namespace {

TEST(ServerStore, TheServerKeepsItsStoreInThePostgreSQLDatabaseGiven) {
    const std::string url = PostgresServer::get().freshDatabase();
    e2e::ServerProcess server({"--store", url}, "store-postgresql");
    EXPECT_FALSE(std::filesystem::exists(server.dataDir() / "okey.sqlite"));
    server::PostgresConnection db(url);
    server::Statement q(&db, "SELECT MAX(version) FROM schema_version");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.integer(0), server::postgresMigrations().back().version);
}

TEST(ServerStore, ADatabaseThatDoesNotAnswerStopsTheServerNamingTheSetting) {
    try {
        e2e::ServerProcess server(
            {"--store", "postgresql://okey:s3cret@127.0.0.1:1/okey?connect_timeout=5"},
            "store-unanswered");
        FAIL() << "the server started";
    } catch (const std::runtime_error& e) {
        const std::string said = e.what();
        EXPECT_NE(said.find("okey-server: --store"), std::string::npos) << said;
        EXPECT_NE(said.find("cannot connect"), std::string::npos) << said;
        EXPECT_EQ(said.find("s3cret"), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace okey::store_test
