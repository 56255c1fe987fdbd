#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/cluster/engine_process.h"
#include "tests/cluster/eventually.h"
#include "tests/cluster/status_get.h"
#include "tests/e2e/device_link.h"
#include "tests/e2e/server_process.h"

namespace okey::cluster_test {
namespace {

bool shows(uint16_t port, const std::string& line) {
    return statusGet(port, "/metrics").second.find(line + "\n") != std::string::npos;
}

// A node alone (no Redis) has its status port too: ready as soon as its store answers, and its
// figures follow the players.
TEST(NodeStatus, ANodeAloneIsReadyAndCountsItsPlayers) {
    e2e::ServerProcess::Setup setup;
    setup.name = "node-status";
    setup.args = {"--status-port", "0"};
    setup.printLogAtStop = [] { return ::testing::Test::HasFailure(); };
    e2e::ServerProcess node(setup);
    const uint16_t status = statusPortOf(node);
    EXPECT_EQ(statusGet(status, "/health"), (std::pair<int, std::string>{200, "ready\n"}));
    EXPECT_EQ(statusGet(status, "/nothing").first, 404);
    EXPECT_TRUE(shows(status, "okey_connections 0"));
    {
        auto link = std::make_unique<e2e::DeviceLink>(node, "status-device",
                                                      [](const boost::json::object&) {});
        EXPECT_TRUE(eventually([&] {
            return shows(status, "okey_connections 1") && shows(status, "okey_players_logged_in 1");
        })) << statusGet(status, "/metrics").second;
    }
    EXPECT_TRUE(eventually([&] {
        return shows(status, "okey_connections 0") && shows(status, "okey_players_logged_in 0");
    })) << statusGet(status, "/metrics").second;
    // Each commit of the store is timed (the new account was one).
    EXPECT_FALSE(shows(status, "okey_store_commit_seconds_count 0"));
}

}  // namespace
}  // namespace okey::cluster_test

namespace okey::cluster_test {
namespace {

// What okey-server prints when it stops at start, and that it did stop.
std::string refusalOf(std::vector<std::string> args) {
    std::string said = "it started";
    try {
        e2e::ServerProcess node(std::move(args), "node-refused");
    } catch (const std::runtime_error& e) {
        said = e.what();
    }
    // A server that never started leaves its data folder behind.
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                ("okey-server-node-refused-" + std::to_string(::getpid())));
    return said;
}

TEST(NodeStart, WrongClusterSettingsStopTheNodeNamingTheSetting) {
    EXPECT_NE(refusalOf({"--cluster", "http://127.0.0.1", "--node-id", "1"})
                  .find("okey-server: --cluster: not a Redis address"),
              std::string::npos);
    EXPECT_NE(refusalOf({"--cluster", "redis://127.0.0.1"}).find("okey-server: --node-id: "),
              std::string::npos);

    ScratchFolder scratch("node-start");
    EngineProcess redis("redis", scratch.path() / "redis");
    e2e::ServerProcess first({"--cluster", redis.address(), "--node-id", "7"}, "node-first");
    const std::string second = refusalOf({"--cluster", redis.address(), "--node-id", "7"});
    EXPECT_NE(second.find("okey-server: --node-id: node 7 is running already"), std::string::npos)
        << second;
}

}  // namespace
}  // namespace okey::cluster_test
