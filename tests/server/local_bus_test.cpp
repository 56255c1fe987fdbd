/*
 * Exercises two independent pieces: a bus that keeps its state in the process, and the parser of
 * Redis addresses. The bus test takes a single node 1 through presence, table listings, windowed
 * counts and messages. Times are passed in as milliseconds, so no step waits on a clock. The
 * address test only parses text and connects to nothing.
 */
#include "server/cluster/local_bus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/cluster/bus.h"
#include "server/cluster/redis_address.h"

namespace okey::server {
namespace {

using namespace std::chrono_literals;

TEST(LocalBus, KeepsPresenceTablesCountsAndMessagesInTheProcess) {
    LocalBus bus(1);
    EXPECT_TRUE(bus.ready());
    EXPECT_EQ(bus.liveNodes(), std::vector<int>{1});
    EXPECT_EQ(bus.playerArrived(5), std::nullopt);
    EXPECT_EQ(bus.playerArrived(5), 1);  // another connection of his, on this node too
    EXPECT_EQ(bus.nodeOfPlayer(5), 1);
    // Presence is one entry per player, not a tally of connections: after two arrivals a single
    // leave clears it.
    bus.playerLeft(5);
    EXPECT_EQ(bus.nodeOfPlayer(5), std::nullopt);

    bus.listTable({3, 1, 2, "three"});
    bus.listTable({4, 1, 5, "four"});
    EXPECT_EQ(bus.nodeOfTable(3), 1);
    ASSERT_EQ(bus.tablesInRoom(2).size(), 1u);
    EXPECT_EQ(bus.tablesInRoom(2)[0].entry, "three");
    bus.unlistTable(3, 2);
    EXPECT_TRUE(bus.tablesInRoom(2).empty());

    // At most two in any ten seconds: each event leaves the window ten seconds after it.
    const int64_t t0 = 3600 * 1000;
    EXPECT_TRUE(bus.count("k", 2, 10s, t0));
    EXPECT_TRUE(bus.count("k", 2, 10s, t0 + 4000));
    EXPECT_FALSE(bus.count("k", 2, 10s, t0 + 9000));
    EXPECT_TRUE(bus.count("other", 2, 10s, t0 + 9000));
    EXPECT_TRUE(bus.count("k", 2, 10s, t0 + 10000));  // the first left; the refusal counted nothing
    // At 13999 the events of 4000 and 10000 still fill the window; at 14000 the first is exactly
    // ten seconds old and no longer counts.
    EXPECT_FALSE(bus.count("k", 2, 10s, t0 + 13999));
    EXPECT_TRUE(bus.count("k", 2, 10s, t0 + 14000));
    // Were the count shared with the ten-second window, the event just taken at 14000 would
    // already fill this limit of 1.
    EXPECT_TRUE(bus.count("k", 1, 1s, t0 + 14000));  // another window is another count

    std::vector<std::string> got;
    bus.receive([&](std::string_view m) { got.emplace_back(m); });
    bus.deliver(1, "mine");
    // No event loop runs here, so the handler has to be called before deliver returns.
    bus.deliver(2, "nobody's");  // no node 2 here
    EXPECT_EQ(got, std::vector<std::string>{"mine"});
}

TEST(RedisAddress, ReadsTheFormsRedisIsReachedByAndKeepsThePasswordOutOfMessages) {
    auto a = parseRedisAddress("redis://127.0.0.1:6380/2", "--cluster");
    EXPECT_EQ(a.host, "127.0.0.1");
    EXPECT_EQ(a.port, 6380);
    EXPECT_EQ(a.database, 2);
    EXPECT_EQ(a.shown(), "redis://127.0.0.1:6380/2");
    a = parseRedisAddress("redis://:s3cret@cache.local", "--cluster");
    EXPECT_EQ(a.port, 6379);
    EXPECT_EQ(a.password, "s3cret");
    EXPECT_EQ(a.shown().find("s3cret"), std::string::npos);
    a = parseRedisAddress("unix:///run/redis/redis.sock?db=3", "--cluster");
    EXPECT_EQ(a.socketPath, "/run/redis/redis.sock");
    EXPECT_EQ(a.database, 3);

    // Ports 0 and 70000 lie outside the valid range. The last address carries a password, which
    // gives the search for "pw" below something to catch.
    for (const char* bad : {"", "127.0.0.1:6379", "http://h", "redis://", "redis://h:0",
                            "redis://h:70000", "redis://h/db", "redis://h?x=1", "unix://",
                            "unix://host/path", "unix:///p?x=1", "redis://:pw@h:bad"}) {
        try {
            parseRedisAddress(bad, "--cluster");
            ADD_FAILURE() << "'" << bad << "' was taken";
        } catch (const BusSettingError& e) {
            const std::string text = e.what();
            EXPECT_TRUE(text.starts_with("--cluster: ")) << text;
            EXPECT_EQ(text.find("pw"), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace okey::server
