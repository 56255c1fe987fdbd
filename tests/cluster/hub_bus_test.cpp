/*
 * Plays whole player stories across two hubs that share one store and one Redis: presence, friend
 * chat, invitations, staff orders, a move between nodes and broken messages. Clients log in on
 * `one` or `two` and send JSON frames, and runUntil turns the event loop until the expected frame
 * reaches the client on the other hub. Frame counts run from the opening of a session, so expected
 * numbers grow along a test. Refusal figures are read beforehand and compared by difference.
 */
#include <gtest/gtest.h>

#include "server/cluster/player_message.h"
#include "server/metrics/server_metrics.h"
#include "server/social/social.h"
#include "tests/cluster/two_nodes.h"

namespace okey::server::testing_support {
namespace {

using namespace std::chrono_literals;

using HubBusTest = TwoNodes;

TEST_F(HubBusTest, FriendsOnTwoNodesBefriendAndSeeEachOtherComeAndGo) {
    auto ali = login(one, "ali");
    auto veli = login(two, "veli");
    // Each bus is asked about the player who logged in on the other one, so the answer has to come
    // through Redis.
    EXPECT_EQ(busTwo.nodeOfPlayer(id(*ali)), 1);
    EXPECT_EQ(busOne.nodeOfPlayer(id(*veli)), 2);

    makeFriends(*ali, *veli);
    // Each has the other in his list, online.
    ASSERT_TRUE(runUntil([&] { return count(*ali, "on", text(id(*veli))) == 1; }));
    EXPECT_EQ(count(*veli, "on", text(id(*ali))), 1u);

    veli->session->closed();
    ASSERT_TRUE(runUntil([&] { return count(*ali, "off", text(id(*veli))) == 1; }));
    EXPECT_EQ(busOne.nodeOfPlayer(id(*veli)), std::nullopt);

    auto back = login(two, "veli");
    // Two, because the "on" frame from the start of the friendship is still among ali's frames;
    // the second is the return.
    ASSERT_TRUE(runUntil([&] { return count(*ali, "on", text(id(*veli))) == 2; }));
    // His list at the login shows the friend another node holds as online.
    EXPECT_EQ(count(*back, "on", text(id(*ali))), 1u);

    one.social().chipsChanged(id(*ali), 4321);
    ASSERT_TRUE(runUntil([&] { return count(*back, "fscore") == 1; }));
    EXPECT_EQ(frames(*back, "fscore")[0].at("fscore").as_array()[1], "4321");
}

TEST_F(HubBusTest, FriendChatAndAnInvitationReachTheOtherNode) {
    auto ali = login(one, "ali");
    auto veli = login(two, "veli");
    makeFriends(*ali, *veli);

    ali->send(R"({"fchat":"selam, masaya gel","fid":)" + text(id(*veli)) + "}");
    ASSERT_TRUE(runUntil([&] { return count(*veli, "fc") == 1; }));
    const auto line = frames(*veli, "fc")[0].at("fc").as_array();
    EXPECT_EQ(line[0], "selam, masaya gel");
    EXPECT_EQ(line[1].as_string(), text(id(*ali)));
    EXPECT_EQ(count(*ali, "fc"), 1u);  // his own echo

    // Ali opens a table and must be seated before the test goes on to the invitation.
    ali->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
    ASSERT_TRUE(runUntil([&] { return seatedCount(*ali) >= 1; }));
    ali->send(R"(["dlist"])");
    settle();
    ASSERT_EQ(count(*ali, "davlist"), 1u);
    const auto listed = frames(*ali, "davlist")[0].at("davlist").as_array();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].at("sid").as_string(), text(id(*veli)));

    // Of the two invitations below the first arrives and the second is refused, so the figure must
    // rise by exactly one.
    const int64_t refused = serverMetrics().refused("invitations").value();
    ali->send(R"({"dav":)" + text(id(*veli)) + "}");
    ASSERT_TRUE(runUntil([&] { return count(*veli, "dav") == 1; }));
    // Once a minute whoever invites him, counted where every node sees it.
    ali->send(R"({"dav":)" + text(id(*veli)) + "}");
    settle();
    EXPECT_EQ(serverMetrics().refused("invitations").value(), refused + 1);
}

TEST_F(HubBusTest, AStaffMuteAndBanReachAPlayerOnTheOtherNode) {
    auto staff = login(one, "staff");
    auto target = login(two, "target");
    // The id is known only after the login, when both hubs are already built, so the orders below
    // rely on the hubs seeing this late change to `options`.
    options.staffPlayers.insert(id(*staff));
    const int64_t who = id(*target);

    // Order 2 arrives as bantype "0" and leaves the session logged in, while order 3 further down
    // arrives as "1" and ends the login.
    staff->send(R"({"admin":[2,)" + text(who) + ",1]}");
    ASSERT_TRUE(runUntil([&] { return count(*target, "bantype", "0") == 1; }));
    EXPECT_TRUE(target->session->account());

    staff->send(R"({"admin":[3,)" + text(who) + ",1]}");
    ASSERT_TRUE(runUntil([&] { return count(*target, "bantype", "1") == 1; }));
    // Logged out there at once: nowhere on the bus any more.
    EXPECT_FALSE(target->session->account());
    EXPECT_EQ(busOne.nodeOfPlayer(who), std::nullopt);
}

TEST_F(HubBusTest, AChatLimitCountedOnOneNodeHoldsOnTheOther) {
    auto ali = login(one, "ali");
    auto veli = login(two, "veli");
    makeFriends(*ali, *veli);
    const std::string line = R"({"fchat":"hey","fid":)" + text(id(*veli)) + "}";
    // Five lines use up the limit on node one, so the very next line is refused although node two
    // has not seen any of them sent.
    for (int i = 0; i < 5; ++i) ali->send(line);
    ASSERT_TRUE(runUntil([&] { return count(*veli, "fc") == 5; }));

    // He logs in on the other node: the first lets him go, and to his friend he never left.
    const size_t friendSaw = veli->transport->frames.size();
    // The same device name gives the same account, now with its session on node two; the old
    // session is told with a "com" frame of value "ip".
    auto moved = login(two, "ali");
    ASSERT_TRUE(runUntil([&] { return count(*ali, "com", "ip") == 1; }));
    EXPECT_EQ(busOne.nodeOfPlayer(id(*moved)), 2);

    const int64_t refused = serverMetrics().refused("chat").value();
    moved->send(line);
    settle();
    EXPECT_EQ(count(*moved, "toast"), 1u) << "the first line over the limit is told so";
    EXPECT_EQ(serverMetrics().refused("chat").value(), refused + 1);
    // Moving the store's clock frees the limit without a real wait.
    db.clock().advance(5s);
    moved->send(line);
    ASSERT_TRUE(runUntil([&] { return count(*veli, "fc") == 6; }));
    // Between the five lines and the sixth the friend heard nothing of the move.
    EXPECT_EQ(veli->transport->frames.size(), friendSaw + 1);
}

TEST_F(HubBusTest, AMalformedMessageIsDroppedAndTheNextOneArrives) {
    auto veli = login(two, "veli");
    const std::string who = text(id(*veli));
    const int64_t dropped = serverMetrics().refused("bus_messages").value();
    // Five strings, each bad in its own way: no known form, JSON cut short, another leading word,
    // a negative id, and an `s` message with numbers that are not accepted. They go straight to
    // deliver, since writePlayerMessage would only build a well-formed one.
    for (const std::string& bad : std::vector<std::string>{
             "hello", "okey1 f " + who + R"( {"x":)", "okey9 f " + who + R"( {"x":1})",
             "okey1 f -" + who + R"( {"x":1})", "okey1 s " + who + " 9 100 1"}) {
        busOne.deliver(2, bad);
    }
    PlayerMessage fine;
    fine.account = id(*veli);
    fine.frame = R"({"x":"after"})";
    busOne.deliver(2, writePlayerMessage(fine));
    // The good message goes last over the same bus, so its arrival is the sign that the five
    // before it have been dealt with and the checks below need no further wait.
    ASSERT_TRUE(runUntil([&] { return count(*veli, "x") == 1; }));
    EXPECT_EQ(veli->transport->frames.size(), veli->seen + 1);
    EXPECT_EQ(count(*veli, "bantype"), 0u);
    EXPECT_EQ(serverMetrics().refused("bus_messages").value(), dropped + 5);
}

}  // namespace
}  // namespace okey::server::testing_support
