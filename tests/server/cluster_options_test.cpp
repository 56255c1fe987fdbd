/*
 * Runs loadOptions on argument lists and on settings.json files written into temporary folders. A
 * flag wins over the file, and the file over the default. A value that can't be used, from either
 * source, throws UsageError, and for flags the message must begin with the setting at fault.
 */
#include <gtest/gtest.h>

#include <boost/asio/ip/address.hpp>
#include <filesystem>
#include <fstream>

#include "server/config/options.h"

namespace okey::server {
namespace {

// Returns a path that doesn't exist yet; a test that needs a file there creates the folder itself.
// Removing it first keeps settings left by an earlier run from being read.
std::filesystem::path freshDir(const char* name) {
    auto dir = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(ClusterOptions, FlagsOverrideTheSettingsFile) {
    const auto dir = freshDir("okey-cluster-options");
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadOptions reads it.
    std::ofstream(dir / "settings.json") << R"({"cluster": "redis://10.0.0.5", "node_id": 3,
        "status_port": 9100, "trusted_proxies": "10.0.0.9, 10.1.0.0/16",
        "store": "postgresql://okey@10.0.0.7/okey"})";
    auto options = loadOptions({"--data-dir", dir.string()});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->clusterUrl, "redis://10.0.0.5");
    EXPECT_EQ(options->nodeId, 3);
    EXPECT_EQ(options->storeUrl, "postgresql://okey@10.0.0.7/okey");
    EXPECT_TRUE(options->statusPortGiven);
    EXPECT_EQ(options->statusPort, 9100);
    // Not set in the file, so this is the default: loopback only.
    EXPECT_EQ(options->statusBind, "127.0.0.1");
    // Matches the /16 range, the second entry, so the list is split at the comma and the space
    // after it is ignored.
    EXPECT_TRUE(options->trustedProxies.trusts(boost::asio::ip::make_address("10.1.2.3")));

    options = loadOptions({"--data-dir", dir.string(), "--node-id", "4", "--status-port", "0",
                           "--status-bind", "::1", "--trusted-proxies", "127.0.0.1", "--store",
                           "postgres://okey@db:5433/okey?passfile=/etc/okey/pgpass"});
    EXPECT_EQ(options->nodeId, 4);
    EXPECT_EQ(options->storeUrl, "postgres://okey@db:5433/okey?passfile=/etc/okey/pgpass");
    // Zero is a real value here and replaces the file's 9100; it isn't taken as "not given".
    EXPECT_EQ(options->statusPort, 0);
    EXPECT_EQ(options->statusBind, "::1");
    // The flag's list replaces the file's list instead of adding to it: this address was trusted
    // above through the /16.
    EXPECT_FALSE(options->trustedProxies.trusts(boost::asio::ip::make_address("10.1.2.3")));

    // Alone, a node has no status port unless asked, trusts no proxy, and keeps its store in
    // the data folder.
    const auto alone = freshDir("okey-cluster-options-alone");
    // The folder doesn't exist at this point, so a missing settings file is no error.
    options = loadOptions({"--data-dir", alone.string()});
    EXPECT_TRUE(options->storeUrl.empty());
    EXPECT_FALSE(options->statusPortGiven);
    EXPECT_TRUE(options->trustedProxies.empty());
}

TEST(ClusterOptions, AWrongValueIsRefusedNamingItsSetting) {
    const auto dir = freshDir("okey-cluster-options-bad").string();
    // In the first row the message names the setting that is missing, not the one given: a cluster
    // needs a node id. Others sit just outside a limit, such as node id 0 and port 65536, one
    // above the highest port, or a /40 prefix where IPv4 has 32 bits.
    const std::pair<std::vector<std::string>, std::string> said[] = {
        {{"--cluster", "redis://h"}, "--node-id: "},
        {{"--node-id", "0"}, "--node-id: "},
        {{"--status-port", "65536"}, "--status-port: "},
        {{"--trusted-proxies", "10.0.0.0/40"}, "--trusted-proxies: "},
        {{"--trusted-proxies", "proxy.local"}, "--trusted-proxies: "},
        {{"--store", "/var/lib/okey.sqlite"}, "--store: "},
        {{"--store", "mysql://okey@db/okey"}, "--store: "},
        {{"--store", "postgresql://okey:s3cret@[::1/okey"}, "--store: "},
        {{"--store", "postgresql://okey@db/okey?nonsense=1"}, "--store: "},
    };
    // Taken by value, because the shared arguments are appended to each row's own copy.
    for (auto [args, message] : said) {
        args.insert(args.end(), {"--data-dir", dir});
        try {
            loadOptions(args);
            // Reached only when nothing was thrown; an exception of another type isn't caught here
            // and fails the test as well.
            ADD_FAILURE() << args.front() << " was taken";
        } catch (const UsageError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(message)) << e.what();
            // One store URL carries a password, and an error text may end up in a log, so the
            // message must not repeat it.
            EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
        }
    }
    const auto file = freshDir("okey-cluster-options-file");
    std::filesystem::create_directories(file);
    for (const char* settings :
         {R"({"trusted_proxies": "1.2.3.4/x"})", R"({"store": "okey.sqlite"})"}) {
        // Opening for output truncates, so each round's settings replace those of the round
        // before.
        std::ofstream(file / "settings.json") << settings;
        EXPECT_THROW(loadOptions({"--data-dir", file.string()}), UsageError) << settings;
    }
}

}  // namespace
}  // namespace okey::server
