#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "tests/app/table_client.h"
#include "tests/app/table_moves.h"
#include "tests/e2e/server_process.h"

// A hand played from the keyboard through the automation channel's keys, as a person at a
// desktop plays it: the client's own key handling, against the real server and bots.
namespace okey::testing {
namespace {

using e2e::ServerProcess;

bool ok(const boost::json::object& answer) {
    return answer.contains("ok");
}

// The tile the focus frame stands on, or 0.
int chosenTile(TableClient& client) {
    auto mark = client.node("RackFocus");
    if (!mark || !isShown(*mark)) return 0;
    const auto at = positionOf(*mark, "world");
    auto rack = client.node("istakaObj");
    if (!rack) return 0;
    for (const auto& child : childrenOf(*rack)) {
        const auto& tile = child.as_object();
        const std::string name(tile.at("name").as_string());
        if (!name.starts_with("Tile(")) continue;  // the slots lie under the tiles
        const auto p = positionOf(tile, "world");
        if (std::abs(p.first - at.first) < 0.5 && std::abs(p.second - at.second) < 0.5)
            return std::atoi(name.c_str() + 5);
    }
    return 0;
}

bool rackAtRest(TableClient& client, std::size_t count) {
    const auto rack = client.rack();
    if (rack.size() != count) return false;
    for (const auto& t : rack) {
        const double column = (t.x + 514) / 78;
        if (std::abs(column - std::round(column)) > 0.01 || (t.y != 71.5 && t.y != -45.5))
            return false;
    }
    return true;
}

std::set<int> ids(TableClient& client) {
    std::set<int> out;
    for (const auto& t : client.rack()) out.insert(t.id);
    return out;
}

// The one who opens the table holds red 1-7, blue 1-7 and black 13 under a yellow 10: without
// the black 13 the rack is two runs, finished by any tile put on the indicator, unless it is the
// second copy of a tile of the runs, which the arranging may put inside a run. The shuffle's
// seed fixes the rest of the pile and so the neighbour's discard: a yellow 9.
TEST(Keyboard, AHandIsDiscardedDrawnTakenAndFinishedFromTheKeys) {
    const auto dealFile = std::filesystem::temp_directory_path() /
                          ("okey-keys-deal-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(dealFile) << "49\n1 2 3 4 5 6 7 27 28 29 30 31 32 33 26\n";
    ServerProcess server({{"--bot-delay", "0", "--bot-pace", "0.05", "--turn-seconds", "600",
                           "--seed", "2", "--deal-file", dealFile.string()},
                          "keys",
                          {},
                          [] { return ::testing::Test::HasFailure(); }});
    std::filesystem::remove(dealFile);
    TableClient client(server, "keys");
    ASSERT_FALSE(client.logInAsGuest().empty());
    client.openTable();
    ASSERT_TRUE(client.waitUntil("fifteen tiles and the first turn",
                                 [&] { return rackAtRest(client, 15) && client.myTurn(); }));

    // The arrows walk the rack to the black 13; Return discards it.
    ASSERT_TRUE(ok(client.command("key Right")));
    for (int step = 0; step < 15 && chosenTile(client) != 26; ++step) client.command("key Right");
    ASSERT_EQ(chosenTile(client), 26);
    ASSERT_TRUE(ok(client.command("key Return")));
    ASSERT_TRUE(client.waitUntil("the discard and the turn passed on",
                                 [&] { return !ids(client).contains(26) && !client.myTurn(); }));

    // Space draws; the drawn tile lands on a free slot, chosen, and Return discards it.
    ASSERT_TRUE(client.waitUntil("the second turn", [&] { return client.myTurn(); }));
    std::set<int> before = ids(client);
    ASSERT_TRUE(ok(client.command("key Space")));
    ASSERT_TRUE(client.waitUntil("the drawn tile at rest", [&] { return rackAtRest(client, 15); }));
    int drawn = 0;
    for (int id : ids(client))
        if (!before.contains(id)) drawn = id;
    ASSERT_NE(drawn, 0);
    EXPECT_TRUE(client.waitUntil("the frame on it", [&] { return chosenTile(client) == drawn; }));
    ASSERT_TRUE(ok(client.command("key Return")));
    ASSERT_TRUE(client.waitUntil("the drawn tile discarded",
                                 [&] { return !ids(client).contains(drawn) && !client.myTurn(); }));

    // A takes the neighbour's discard; Return would send it straight back and is refused.
    ASSERT_TRUE(client.waitUntil("the third turn", [&] { return client.myTurn(); }));
    before = ids(client);
    ASSERT_TRUE(ok(client.command("key A")));
    ASSERT_TRUE(client.waitUntil("the taken tile at rest", [&] { return rackAtRest(client, 15); }));
    int taken = 0;
    for (int id : ids(client))
        if (!before.contains(id)) taken = id;
    ASSERT_NE(taken, 0);
    client.command("wait 0.25");
    ASSERT_TRUE(ok(client.command("key Return")));
    EXPECT_TRUE(client.waitUntil("the notice of the refusal", [&] {
        auto toast = client.node("ToastObj");
        const auto* label = toast ? findNamed(*toast, "Label") : nullptr;
        return label && textOf(*label) == "Gelen taşı bu şekilde atamazsınız.";
    }));
    EXPECT_TRUE(client.waitUntil("the rack at rest", [&] { return rackAtRest(client, 15); }));
    EXPECT_TRUE(client.myTurn());

    // S lays out the runs; G puts the taken tile, still chosen, on the indicator: the hand is won.
    ASSERT_TRUE(ok(client.command("key S")));
    client.command("wait 0.6");
    ASSERT_TRUE(client.waitUntil("the runs at rest", [&] { return rackAtRest(client, 15); }));
    ASSERT_EQ(chosenTile(client), taken);
    ASSERT_TRUE(ok(client.command("key G")));
    EXPECT_TRUE(client.waitUntil("the win ring", [&] { return client.shown("woncircleobj"); }));

    // Escape at the table: the question while a hand runs (Escape again closes it), or the lobby.
    EXPECT_TRUE(client.waitUntil("the next hand",
                                 [&] { return !handShown(client) && client.rack().size() >= 14; }));
    ASSERT_TRUE(ok(client.command("key Escape")));
    bool asked = false;
    EXPECT_TRUE(client.waitUntil("the leave question or the lobby", [&] {
        auto panel = client.node("leaveAskPanel");
        asked = panel && isShown(*panel) && panel->at("alpha").to_number<double>() > 0.99;
        return asked || client.shown("LOBBYSCREEN");
    }));
    if (asked) {
        ASSERT_TRUE(ok(client.command("key Escape")));
        EXPECT_TRUE(client.waitUntil("the question closed",
                                     [&] { return !client.shown("leaveAskPanel"); }));
        EXPECT_TRUE(client.shown("VIREL")) << "still at the table";
    }
    EXPECT_TRUE(client.command("key Hyper+A").contains("error"));
    EXPECT_TRUE(client.command("key NoSuchKey").contains("error"));
}

}  // namespace
}  // namespace okey::testing
