#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cluster/engine_process.h"
#include "tests/cluster/eventually.h"
#include "tests/cluster/wss_login.h"

namespace okey::cluster_test {
namespace {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool alive(pid_t pid) {
    return ::kill(pid, 0) == 0;
}

bool accepts(uint16_t port) {
    net::io_context io;
    net::ip::tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    return !ec;
}

// ./dev cluster as the user runs it (scripts/cluster.sh, which it execs once the build is
// done): everything comes up, a player logs in through HAProxy with his own address, and
// SIGTERM takes everything down again.
TEST(DevCluster, StartsTheEnginesAndNodesAndStopsThemAll) {
    ScratchFolder scratch("dev-cluster");
    const auto dir = scratch.path() / "state";
    const std::string out = (scratch.path() / "cluster.out").string();
    const pid_t script = ::fork();
    ASSERT_GE(script, 0);
    if (script == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        FILE* log = std::fopen(out.c_str(), "w");
        if (log) {
            ::dup2(::fileno(log), STDOUT_FILENO);
            ::dup2(::fileno(log), STDERR_FILENO);
        }
        ::execl("/bin/bash", "bash", OKEY_SOURCE_DIR "/scripts/cluster.sh", OKEY_BINARY_DIR,
                dir.c_str(), "--nodes", "2", nullptr);
        ::_exit(127);
    }
    std::smatch line;
    const std::regex listening("cluster listening on wss://127\\.0\\.0\\.1:([0-9]+) ca (\\S+)\n");
    std::string text;
    const bool up = eventually([&] {
        text = readFile(out);
        int status = 0;
        return std::regex_search(text, line, listening) || ::waitpid(script, &status, WNOHANG) != 0;
    });
    ASSERT_TRUE(up && std::regex_search(text, line, listening)) << text;
    const auto port = static_cast<uint16_t>(std::stoi(line[1]));
    EXPECT_EQ(line[2].str(), (dir / "ca.pem").string());
    EXPECT_TRUE(readFile(dir / "postgresql.url").starts_with("postgresql://okey@127.0.0.1:"));
    std::vector<pid_t> nodes;
    for (int k = 1; k <= 2; ++k) {
        nodes.push_back(std::stoi(readFile(dir / ("node-" + std::to_string(k) + ".pid"))));
        EXPECT_TRUE(alive(nodes.back()));
    }

    EXPECT_FALSE(loginFrom("127.0.0.2", port, line[2].str(), "dev-cluster-device").empty());
    EXPECT_TRUE(eventually([&] {
        auto one = loginAddresses(dir / "node-1"), two = loginAddresses(dir / "node-2");
        one.insert(one.end(), two.begin(), two.end());
        return one == std::vector<std::string>{"127.0.0.2"};
    }));

    ::kill(script, SIGTERM);
    int status = 0;
    ::waitpid(script, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(out);
    // Each node was the script's child, reaped by it: its id is free or another process's.
    for (pid_t node : nodes) {
        EXPECT_TRUE(!alive(node) ||
                    readFile("/proc/" + std::to_string(node) + "/cmdline").find("okey-server") ==
                        std::string::npos);
    }
    EXPECT_FALSE(accepts(port));
    EXPECT_FALSE(std::filesystem::exists(dir / "node-1.pid"));
    // What lasts stays in DIR.
    EXPECT_TRUE(std::filesystem::exists(dir / "node-1" / "okey.sqlite"));
    // PostgreSQL's folder may live outside (see engine.sh), linked from its place.
    if (std::filesystem::is_symlink(dir / "postgresql")) {
        std::filesystem::remove_all(std::filesystem::read_symlink(dir / "postgresql"));
    }
}

}  // namespace
}  // namespace okey::cluster_test
