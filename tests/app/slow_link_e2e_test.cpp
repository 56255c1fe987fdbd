#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "tests/app/table_client.h"
#include "tests/app/table_moves.h"
#include "tests/e2e/delay_relay.h"
#include "tests/e2e/server_process.h"

// A hand over a slow link: every frame the client sends and every frame it gets is held 250 ms
// by a relay, so each move waits half a second for the server's word on it. The client shows its
// own moves at once and must come out where a fast link leaves it.
namespace okey::testing {
namespace {

using e2e::DelayRelay;
using e2e::ServerProcess;

constexpr auto kLinkDelay = std::chrono::milliseconds(250);

std::set<int> idsOf(const std::vector<RackTile>& rack) {
    std::set<int> ids;
    for (const auto& t : rack) ids.insert(t.id);
    return ids;
}

// The one tile of `after` that `before` did not hold, or 0.
int newTile(const std::vector<RackTile>& before, const std::vector<RackTile>& after) {
    const std::set<int> old = idsOf(before);
    for (const auto& t : after)
        if (!old.contains(t.id)) return t.id;
    return 0;
}

std::optional<RackTile> onRack(TableClient& client, int id) {
    for (const auto& t : client.rack())
        if (t.id == id) return t;
    return std::nullopt;
}

// The one who opens the table holds red 1-7, blue 1-7 and black 13 under a yellow 10: without
// the black 13 the rack is two runs, finished by any tile put on the indicator, unless it is the
// second copy of a tile of the runs, which the arranging may put inside a run. The shuffle's
// seed fixes the rest of the pile and so the neighbour's discard: a yellow 9.
TEST(SlowLink, AHandThroughALinkThatHoldsEveryFrameEndsAsOnAFastOne) {
    const auto dealFile = std::filesystem::temp_directory_path() /
                          ("okey-slow-deal-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(dealFile) << "49  # the indicator\n1 2 3 4 5 6 7 27 28 29 30 31 32 33 26\n";
    ServerProcess server({{"--bot-delay", "0", "--bot-pace", "0.05", "--turn-seconds", "600",
                           "--seed", "2", "--deal-file", dealFile.string()},
                          "slow-link",
                          {},
                          [] { return ::testing::Test::HasFailure(); }});
    std::filesystem::remove(dealFile);
    DelayRelay relay(server.port(), kLinkDelay);
    TableClient client(server, "slow-link", relay.port());
    ASSERT_FALSE(client.logInAsGuest().empty());
    client.openTable();
    ASSERT_TRUE(client.waitUntil("fifteen tiles and the first turn",
                                 [&] { return client.rack().size() == 15 && client.myTurn(); }));
    EXPECT_EQ(relay.links(), 1) << "the client reached the server through the relay";

    // A discard: the black 13 goes, and the turn passes on once the server has said so.
    ASSERT_TRUE(discard(client, 26));

    // A draw, and the drawn tile discarded.
    ASSERT_TRUE(client.waitUntil("the second turn", [&] { return client.myTurn(); }));
    auto before = client.rack();
    ASSERT_TRUE(drawFromPile(client));
    const int drawn = newTile(before, client.rack());
    ASSERT_NE(drawn, 0);
    ASSERT_TRUE(discard(client, drawn));

    // A take; the taken tile dropped straight back on the own spot is refused and slides back.
    ASSERT_TRUE(client.waitUntil("the third turn", [&] { return client.myTurn(); }));
    const auto lying = neighbourDiscard(client);
    ASSERT_TRUE(lying);
    before = client.rack();
    ASSERT_TRUE(takeNeighbourDiscard(client, *lying));
    const int taken = newTile(before, client.rack());
    ASSERT_NE(taken, 0);
    const auto home = onRack(client, taken);
    ASSERT_TRUE(home);
    client.command("wait 0.25");
    client.drag("istakaObj/Tile(" + std::to_string(taken) + ")", "Put (2)");
    EXPECT_TRUE(client.waitUntil("the notice of the refusal", [&] {
        auto toast = client.node("ToastObj");
        const auto* label = toast ? findNamed(*toast, "Label") : nullptr;
        return label && textOf(*label) == "Gelen taşı bu şekilde atamazsınız.";
    }));
    EXPECT_TRUE(client.waitUntil("the taken tile back on its slot", [&] {
        const auto t = onRack(client, taken);
        return t && t->x == home->x && t->y == home->y;
    }));
    EXPECT_TRUE(client.myTurn()) << "a refused discard leaves the turn where it was";
    EXPECT_EQ(client.rack().size(), 15u);

    // The finish: the runs laid out and the taken tile put down on the indicator.
    ASSERT_TRUE(arrangeRuns(client));
    EXPECT_TRUE(client.drag("istakaObj/Tile(" + std::to_string(taken) + ")", "GostergeObj")
                    .contains("hit"));
    EXPECT_TRUE(client.waitUntil("the win ring", [&] { return client.shown("woncircleobj"); }));
    EXPECT_TRUE(client.waitUntil("the shown hand", [&] { return handShown(client); }));

    // Nothing is left waiting: the relay holds nothing, no tile is still in flight, and the
    // next hand is dealt.
    EXPECT_TRUE(client.waitUntil("the link empty", [&] { return relay.held() == 0; }));
    if (auto flying = client.node("PullTweenObj")) {
        EXPECT_TRUE(childrenOf(*flying).empty()) << "no tile still flying";
    }
    EXPECT_TRUE(client.waitUntil("the next hand", [&] {
        const auto rack = client.rack();
        return !handShown(client) && rack.size() >= 14;
    }));
}

}  // namespace
}  // namespace okey::testing
