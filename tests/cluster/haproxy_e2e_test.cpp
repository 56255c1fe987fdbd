#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <boost/asio/local/stream_protocol.hpp>
#include <map>
#include <string>

#include "tests/cluster/engine_process.h"
#include "tests/cluster/eventually.h"
#include "tests/cluster/status_get.h"
#include "tests/cluster/wss_login.h"
#include "tests/e2e/server_process.h"

namespace okey::cluster_test {
namespace {

// A port nothing listens on: a Redis that is away.
uint16_t unusedPort() {
    net::io_context io;
    net::ip::tcp::acceptor probe(io, net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    return probe.local_endpoint().port();
}

// What HAProxy's stats socket says of each server of the nodes' backend: UP, DOWN...
std::map<std::string, std::string> serverStates(const std::filesystem::path& socketPath) {
    net::io_context io;
    net::local::stream_protocol::socket socket(io);
    socket.connect(net::local::stream_protocol::endpoint(socketPath.string()));
    net::write(socket, net::buffer(std::string("show stat\n")));
    std::string text;
    boost::system::error_code ec;
    char chunk[4096];
    for (;;) {
        const size_t n = socket.read_some(net::buffer(chunk), ec);
        if (ec) break;
        text.append(chunk, n);
    }
    // CSV: proxy name, server name, ... the 18th field is the status.
    std::map<std::string, std::string> states;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (!line.starts_with("nodes,")) continue;
        std::vector<std::string> fields;
        for (size_t f = 0; f <= line.size();) {
            const size_t comma = std::min(line.find(',', f), line.size());
            fields.push_back(line.substr(f, comma - f));
            f = comma + 1;
        }
        if (fields.size() > 17) states[fields[1]] = fields[17];
    }
    return states;
}

// A raw TCP connection from `source` that writes `bytes` and then tries a TLS handshake.
bool tlsAfter(const std::string& source, uint16_t port, const std::string& bytes,
              const std::string& caFile) {
    net::io_context io;
    net::ssl::context tls(net::ssl::context::tls_client);
    tls.load_verify_file(caFile);
    tls.set_verify_mode(net::ssl::verify_peer);
    beast::ssl_stream<net::ip::tcp::socket> stream(io, tls);
    auto& socket = stream.next_layer();
    socket.open(net::ip::tcp::v4());
    socket.bind(net::ip::tcp::endpoint(net::ip::make_address(source), 0));
    timeval patience{static_cast<time_t>(e2e::kPatienceSeconds), 0};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    socket.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    if (!bytes.empty()) net::write(socket, net::buffer(bytes));
    boost::system::error_code ec;
    stream.handshake(net::ssl::stream_base::client, ec);
    return !ec;
}

// Two nodes behind a real HAProxy, as the shipped configuration has it: node 1 on a Redis that
// answers, node 2 on one that is away, so its /health says not ready.
class HaproxyFront : public ::testing::Test {
  protected:
    HaproxyFront()
        : m_scratch("haproxy-front"),
          m_redis("redis", m_scratch.path() / "redis"),
          m_ready(nodeSetup("front-ready", m_redis.address(), 1, {"--signups-per-hour", "2"})),
          m_away(nodeSetup("front-away", "redis://127.0.0.1:" + std::to_string(unusedPort()), 2,
                           {"--cert", (m_ready.dataDir() / "server.pem").string(), "--key",
                            (m_ready.dataDir() / "server-key.pem").string()})),
          m_haproxy("haproxy", m_scratch.path() / "haproxy",
                    {"--node",
                     std::to_string(m_ready.port()) + ":" + std::to_string(statusPortOf(m_ready)),
                     "--node",
                     std::to_string(m_away.port()) + ":" + std::to_string(statusPortOf(m_away))}) {}

    static e2e::ServerProcess::Setup nodeSetup(const std::string& name, const std::string& redis,
                                               int node, std::vector<std::string> more) {
        e2e::ServerProcess::Setup setup;
        setup.name = name;
        setup.args = {"--cluster",     redis, "--node-id",         std::to_string(node),
                      "--status-port", "0",   "--trusted-proxies", "127.0.0.1"};
        setup.args.insert(setup.args.end(), more.begin(), more.end());
        setup.printLogAtStop = [] { return ::testing::Test::HasFailure(); };
        return setup;
    }

    std::string ca() const { return m_ready.caFile().string(); }
    std::filesystem::path statsSocket() const {
        return m_scratch.path() / "haproxy" / "haproxy.sock";
    }
    std::string state(const char* server) const {
        const auto states = serverStates(statsSocket());
        return states.count(server) ? states.at(server) : std::string();
    }
    // HAProxy starts with every server up; its checks soon take node 2 out.
    bool settled() const {
        return eventually(
            [&] { return state("node1") == "UP" && state("node2").starts_with("DOWN"); });
    }

    ScratchFolder m_scratch;
    EngineProcess m_redis;
    e2e::ServerProcess m_ready;
    e2e::ServerProcess m_away;
    EngineProcess m_haproxy;
};

TEST_F(HaproxyFront, ThePlayersAddressReachesTheReadyNodeAndTheOtherGetsNoConnection) {
    ASSERT_TRUE(settled()) << "HAProxy never saw node 2 as down";

    EXPECT_EQ(statusGet(statusPortOf(m_away), "/health"),
              (std::pair<int, std::string>{503, "not ready: bus\n"}));
    EXPECT_EQ(statusGet(statusPortOf(m_ready), "/health"),
              (std::pair<int, std::string>{200, "ready\n"}));

    // Through HAProxy, from two addresses of this machine that are not HAProxy's own: two new
    // accounts an address are allowed (--signups-per-hour 2), counted by the player's address.
    const char* sources[] = {"127.0.0.2", "127.0.0.2", "127.0.0.3", "127.0.0.3"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(
            loginFrom(sources[i], m_haproxy.port(), ca(), "front-" + std::to_string(i)).empty());
    }
    EXPECT_TRUE(eventually([&] { return loginAddresses(m_ready.dataDir()).size() == 4; }));
    EXPECT_EQ(loginAddresses(m_ready.dataDir()),
              std::vector<std::string>(std::begin(sources), std::end(sources)));
    EXPECT_TRUE(loginAddresses(m_away.dataDir()).empty());
    EXPECT_TRUE(state("node2").starts_with("DOWN"));

    // A third from one of them is refused, and the figures say so.
    EXPECT_FALSE(loginFrom("127.0.0.2", m_haproxy.port(), ca(), "front-4").empty());
    EXPECT_NE(m_ready.log().find("refused a new guest account from 127.0.0.2"), std::string::npos);
    const auto [code, figures] = statusGet(statusPortOf(m_ready), "/metrics");
    EXPECT_EQ(code, 200);
    EXPECT_NE(figures.find("okey_refused_total{limit=\"signups\"} 1\n"), std::string::npos)
        << figures;
    EXPECT_NE(figures.find("# TYPE okey_move_broadcast_seconds histogram"), std::string::npos);
}

// Redis goes away under the ready node: it says not ready, HAProxy takes it out and no one gets
// in; once Redis is back the node is ready again and players come in as before.
TEST_F(HaproxyFront, ANodeWhoseRedisGoesAwayTakesNoPlayersUntilItIsBack) {
    ASSERT_TRUE(settled());
    EXPECT_FALSE(loginFrom("127.0.0.2", m_haproxy.port(), ca(), "outage-0").empty());

    m_redis.stop();
    ASSERT_TRUE(eventually([&] { return state("node1").starts_with("DOWN"); }));
    EXPECT_EQ(statusGet(statusPortOf(m_ready), "/health").first, 503);
    EXPECT_THROW(loginFrom("127.0.0.2", m_haproxy.port(), ca(), "outage-1"), std::exception);

    EngineProcess again("redis", m_scratch.path() / "redis");
    ASSERT_TRUE(eventually([&] { return state("node1") == "UP"; })) << m_ready.log();
    EXPECT_FALSE(loginFrom("127.0.0.2", m_haproxy.port(), ca(), "outage-2").empty());
    EXPECT_TRUE(eventually([&] { return loginAddresses(m_ready.dataDir()).size() == 2; }));
    const std::string log = m_ready.log();
    EXPECT_NE(log.find("does not answer"), std::string::npos) << log;
    EXPECT_NE(log.find("answers again"), std::string::npos) << log;
}

TEST_F(HaproxyFront, APROXYHeaderCountsOnlyFromATrustedProxyWhichMustSendOne) {
    const uint16_t node = m_ready.port();
    // Straight to the node from an untrusted address: its own address, no header read.
    EXPECT_FALSE(loginFrom("127.0.0.3", node, ca(), "direct-device").empty());
    // A header from there is no header but bytes before TLS: the handshake fails.
    EXPECT_FALSE(tlsAfter("127.0.0.3", node, "PROXY TCP4 6.6.6.6 127.0.0.1 1 2\r\n", ca()));
    // From the trusted address a header must come first; without one the connection ends.
    EXPECT_FALSE(tlsAfter("127.0.0.1", node, "", ca()));
    // Version 1 of the header (HAProxy's send-proxy) counts as well as version 2.
    EXPECT_FALSE(loginFrom("127.0.0.1", node, ca(), "proxied-device",
                           "PROXY TCP4 198.51.100.4 127.0.0.1 51000 2096\r\n")
                     .empty());
    ASSERT_TRUE(eventually([&] { return loginAddresses(m_ready.dataDir()).size() == 2; }));
    EXPECT_EQ(loginAddresses(m_ready.dataDir()),
              (std::vector<std::string>{"127.0.0.3", "198.51.100.4"}));
}

}  // namespace
}  // namespace okey::cluster_test
