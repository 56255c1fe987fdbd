#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "server/store/postgres.h"
#include "server/store/sqlite.h"
#include "tests/cluster/engine_process.h"

// The store's database engines, for tests that run on each: SQLite in memory, and PostgreSQL
// started by scripts/engine.sh once per test binary, with a fresh database per test.
namespace okey::store_test {

enum class Backend { sqlite, postgresql };

inline std::string backendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::sqlite ? "SQLite" : "PostgreSQL";
}

// The PostgreSQL server of this test binary, started on first use and stopped at its end.
class PostgresServer {
  public:
    static PostgresServer& get() {
        static PostgresServer server;
        return server;
    }
    // The address of the database "okey" the engine made.
    const std::string& address() const { return m_engine.address(); }
    // The address of a new, empty database of its own.
    std::string freshDatabase() {
        const std::string name =
            "okey_test_" + std::to_string(::getpid()) + "_" + std::to_string(++m_databases);
        server::PostgresConnection admin(address());
        admin.execute("CREATE DATABASE " + name + " TEMPLATE template0");
        std::string url = address();
        url.replace(url.find("/okey?"), 5, "/" + name);
        return url;
    }

  private:
    PostgresServer() : m_folder("store-postgresql"), m_engine("postgresql", m_folder.path()) {}
    cluster_test::ScratchFolder m_folder;
    cluster_test::EngineProcess m_engine;
    std::atomic<int> m_databases{0};
};

inline std::unique_ptr<server::SqlConnection> freshConnection(Backend backend) {
    if (backend == Backend::sqlite) return std::make_unique<server::SqliteConnection>(":memory:");
    return std::make_unique<server::PostgresConnection>(PostgresServer::get().freshDatabase());
}

}  // namespace okey::store_test
