/*
 * Exercises RedisBus against a real Redis that the fixture starts for each test, with several
 * buses in one process acting as separate nodes. State written through one bus is read back
 * through another, and messages are collected in an Inbox that the test thread waits on. Tests
 * that send messages first wait until the buses are ready, because nothing is kept for a node that
 * is not yet listening. Lease and outage tests use short leases and real time, so their sleeps are
 * tied to the lease lengths.
 */
#include "server/cluster/redis_bus.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/cluster/engine_process.h"
#include "tests/cluster/eventually.h"
#include "tests/e2e/patience.h"

namespace okey::server {
namespace {

using namespace std::chrono_literals;
using cluster_test::EngineProcess;
using cluster_test::eventually;
using cluster_test::ScratchFolder;

// The messages a bus received, for the test to wait on.
class Inbox {
  public:
    // The view is copied into a string of the Inbox's own, under the lock, because the call comes
    // from another thread than the one blocked in waitFor.
    Bus::Receiver receiver() {
        return [this](std::string_view message) {
            std::lock_guard lock(m_mutex);
            m_messages.emplace_back(message);
            m_arrived.notify_all();
        };
    }
    // Returns everything received so far, be it more than `count` or, once patience runs out,
    // less. A timeout therefore shows up as a mismatch in the caller's comparison, not as an error
    // here.
    std::vector<std::string> waitFor(size_t count) {
        std::unique_lock lock(m_mutex);
        // With the predicate, messages that came before the wait count too, and a spurious wakeup
        // does not end it.
        m_arrived.wait_for(lock, std::chrono::duration<double>(e2e::kPatienceSeconds),
                           [&] { return m_messages.size() >= count; });
        return m_messages;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::string> m_messages;
};

class RedisBusTest : public ::testing::Test {
  protected:
    RedisBusTest() : m_scratch("redis-bus"), m_redis("redis", m_scratch.path() / "redis") {}

    // Tests that need a lease to run out, or to outlast one, pass a shorter lease than this
    // default.
    RedisBus::Settings settings(int node, std::chrono::milliseconds lease = 10s) {
        RedisBus::Settings s;
        s.url = m_redis.address();
        s.node = node;
        s.lease = lease;
        return s;
    }

    // Declared before m_redis, whose folder lies inside it, so it is built first and destroyed
    // last.
    ScratchFolder m_scratch;
    EngineProcess m_redis;
};

TEST_F(RedisBusTest, TwoNodesShareWhereEveryoneIsAndMessagesReachTheirNode) {
    RedisBus one(settings(1)), two(settings(2));
    Inbox inboxOne, inboxTwo;
    one.receive(inboxOne.receiver());
    two.receive(inboxTwo.receiver());
    ASSERT_TRUE(eventually([&] { return one.ready() && two.ready(); }));
    EXPECT_EQ(one.liveNodes(), (std::vector<int>{1, 2}));

    // The result is the node that held the player before: none at first, then 1 when node 2 takes
    // him over.
    EXPECT_EQ(one.playerArrived(42), std::nullopt);
    EXPECT_EQ(two.nodeOfPlayer(42), 1);
    EXPECT_EQ(two.playerArrived(42), 1);  // he logged in on node 2 meanwhile
    one.playerLeft(42);                   // node 1's late goodbye does not undo that
    EXPECT_EQ(one.nodeOfPlayer(42), 2);
    two.playerLeft(42);
    EXPECT_EQ(one.nodeOfPlayer(42), std::nullopt);

    // The fields are table, node, room and entry; table 9 is in room 4, so room 3 lists just 7 and
    // 8, in that order.
    one.listTable({7, 1, 3, "masa 7"});
    two.listTable({8, 2, 3, "masa 8 with spaces"});
    two.listTable({9, 2, 4, "another room"});
    EXPECT_EQ(two.nodeOfTable(7), 1);
    const auto room = one.tablesInRoom(3);
    ASSERT_EQ(room.size(), 2u);
    EXPECT_EQ(room[1].entry, "masa 8 with spaces");
    EXPECT_EQ(room[1].node, 2);
    one.unlistTable(7, 3);
    EXPECT_EQ(two.nodeOfTable(7), std::nullopt);
    EXPECT_EQ(two.tablesInRoom(3).size(), 1u);

    one.deliver(2, "for two");
    two.deliver(1, "for one");
    two.deliver(2, "to itself");
    // The two messages come from different buses, so this order holds only if deliver returns
    // after Redis has taken the message.
    EXPECT_EQ(inboxTwo.waitFor(2), (std::vector<std::string>{"for two", "to itself"}));
    EXPECT_EQ(inboxOne.waitFor(1), (std::vector<std::string>{"for one"}));
}

TEST_F(RedisBusTest, CountsAreSharedAndEachEventLeavesTheWindowInTurn) {
    RedisBus one(settings(1)), two(settings(2));
    const int64_t t0 = 1'700'000'000'000;
    // At most 3 events per key in 60 s, with the time passed in by the test so that nothing has to
    // wait. The second address has a count of its own.
    EXPECT_TRUE(one.count("signup:10.0.0.1", 3, 60s, t0));
    EXPECT_TRUE(two.count("signup:10.0.0.1", 3, 60s, t0));  // one millisecond, two events
    EXPECT_TRUE(one.count("signup:10.0.0.2", 3, 60s, t0));
    EXPECT_TRUE(two.count("signup:10.0.0.1", 3, 60s, t0 + 30000));
    EXPECT_FALSE(one.count("signup:10.0.0.1", 3, 60s, t0 + 59999));
    // The two first leave together; the refusal counted nothing.
    EXPECT_TRUE(one.count("signup:10.0.0.1", 3, 60s, t0 + 60000));
    // At t0 + 60000 only the event of t0 + 30000 is still in the window, so two more fit and the
    // next is refused.
    EXPECT_TRUE(two.count("signup:10.0.0.1", 3, 60s, t0 + 60000));
    EXPECT_FALSE(two.count("signup:10.0.0.1", 3, 60s, t0 + 60000));
    // A key lives no longer than its newest event counts.
    Clock clock;
    EXPECT_TRUE(allowedByCount(one, "chat:7", 1, 300ms, clock));
    EXPECT_FALSE(allowedByCount(two, "chat:7", 1, 300ms, clock));
    // Polling works because a refused attempt is not counted; if it were, asking every 20 ms would
    // keep the 300 ms window full for good.
    EXPECT_TRUE(eventually([&] { return allowedByCount(two, "chat:7", 1, 300ms, clock); }));
}

TEST_F(RedisBusTest, ANodeIdThatIsTakenOrABadAddressFailsAtStartNamingTheSetting) {
    RedisBus one(settings(1));
    try {
        RedisBus again(settings(1));
        FAIL() << "a second node 1 started";
    } catch (const BusSettingError& e) {
        EXPECT_NE(std::string(e.what()).find("--node-id"), std::string::npos) << e.what();
    }
    for (const char* url : {"http://127.0.0.1:6379", "redis://", "redis://127.0.0.1:0",
                            "redis://127.0.0.1:99999", "redis://127.0.0.1/x", "unix://"}) {
        // Node 3 is free, so only the address can make the constructor throw.
        RedisBus::Settings s = settings(3);
        s.url = url;
        try {
            RedisBus bad(s);
            // ADD_FAILURE, unlike FAIL, lets the loop go on to the remaining addresses.
            ADD_FAILURE() << url << " was taken";
        } catch (const BusSettingError& e) {
            EXPECT_NE(std::string(e.what()).find("--cluster"), std::string::npos) << e.what();
        }
    }
}

TEST_F(RedisBusTest, TheLeaseOfANodeThatDiesEndsAndItsIdIsFreeAgain) {
    // Node 5 runs in a process of its own, which is then killed without a word.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must never return into the test: it would run on as a second copy, with the
    // fixture's destructors. It pauses until killed, so its bus is never destroyed and cannot give
    // the lease back; if the bus fails to start, _exit leaves without any cleanup.
    if (child == 0) {
        try {
            RedisBus doomed(settings(5, 2s));
            for (;;) ::pause();
        } catch (...) {
            ::_exit(1);
        }
    }
    RedisBus watcher(settings(1));
    ASSERT_TRUE(eventually([&] { return watcher.liveNodes() == std::vector<int>{1, 5}; }));
    // Alive, it keeps its lease beyond the lease's time.
    std::this_thread::sleep_for(2500ms);
    // 2.5 s have passed on a 2 s lease, so node 5 is listed only because it renewed.
    EXPECT_EQ(watcher.liveNodes(), (std::vector<int>{1, 5}));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(eventually([&] { return watcher.liveNodes() == std::vector<int>{1}; }));
    // A node id still in use would make this constructor throw, as in the test above.
    RedisBus successor(settings(5, 2s));
    EXPECT_TRUE(eventually([&] { return successor.ready(); }));
}

TEST_F(RedisBusTest, ARedisRestartIsLoggedOnceRefusedMeanwhileAndOverOnceItIsBack) {
    RedisBus one(settings(1, 1500ms)), two(settings(2, 1500ms));
    Inbox inbox;
    two.receive(inbox.receiver());
    ASSERT_TRUE(eventually([&] { return one.ready() && two.ready(); }));
    // The same address again: the socket in its folder, or the port.
    const std::string address = m_redis.address();
    std::vector<std::string> same;
    // The buses keep the address they were built with, so the new Redis has to come back on the
    // same port.
    if (address.starts_with("redis://")) same = {"--port", std::to_string(m_redis.port())};

    testing::internal::CaptureStderr();
    m_redis.stop();
    EXPECT_TRUE(eventually([&] { return !one.ready(); }));
    EXPECT_THROW(one.playerArrived(1), BusUnavailable);
    EXPECT_THROW(one.deliver(2, "lost"), BusUnavailable);
    std::this_thread::sleep_for(2500ms);  // a few attempts of the keeper while it is away
    EngineProcess again("redis", m_scratch.path() / "redis", same);
    // Kept in a variable and asserted only after the capture has ended, since a failing ASSERT
    // returns at once and would leave stderr captured.
    const bool back = eventually([&] { return one.ready() && two.ready(); });
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(back) << log;

    // One line when it went, one when it came back, for each bus; none for each attempt.
    const auto lines = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(lines("does not answer"), 2u) << log;
    EXPECT_EQ(lines("answers again"), 2u) << log;
    EXPECT_NE(log.find("node 1 takes no new players"), std::string::npos) << log;

    // Leases, presence and messages work again (a fresh Redis knows nothing of before).
    EXPECT_EQ(one.liveNodes(), (std::vector<int>{1, 2}));
    one.playerArrived(1);
    EXPECT_EQ(two.nodeOfPlayer(1), 1);
    one.deliver(2, "after");
    // Exactly one message: "lost", refused during the outage, is not delivered late.
    EXPECT_EQ(inbox.waitFor(1), (std::vector<std::string>{"after"}));
}

}  // namespace
}  // namespace okey::server
