#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "tests/app/table_client.h"
#include "tests/app/table_moves.h"
#include "tests/e2e/server_process.h"

// One real client at a table of bots, over TLS against the real server: the guest logs in, opens
// a table, bots sit, and the hand is played with the pointer until it ends and the next begins.
namespace okey::testing {
namespace {

using e2e::ServerProcess;

// More own turns than a hand can hold: the pile runs out long before.
constexpr int kTurnsAtMost = 60;

// Bots sit at once and move quickly; the own turn never runs out however busy the machine (the
// longest turn the server allows), so every own move is one the test made.
ServerProcess::Setup fastBots(const std::string& name, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--bot-delay",    "0",  "--bot-pace", "0.05",
                                     "--turn-seconds", "600"};
    args.insert(args.end(), more.begin(), more.end());
    return {args, name, {}, [] { return ::testing::Test::HasFailure(); }};
}

// Logged in, at an own table, with the first rack dealt.
void sitDownToADeal(TableClient& client) {
    ASSERT_FALSE(client.logInAsGuest().empty());
    client.openTable();
    ASSERT_TRUE(client.waitUntil("the bots and the deal", [&] {
        return client.rack().size() >= 14 && client.ownSeat() != 0;
    }));
}

std::set<int> idsOf(const std::vector<RackTile>& rack) {
    std::set<int> ids;
    for (const auto& t : rack) ids.insert(t.id);
    return ids;
}

TEST(TablePlay, AHandAgainstBotsIsPlayedToItsEndAndTheNextIsDealt) {
    ServerProcess server(fastBots("play-bots"));
    TableClient client(server, "play-bots");
    sitDownToADeal(client);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(client.ownSeat(), 1) << "the one who opens the table sits first";
    const std::set<int> firstRack = idsOf(client.rack());

    int turns = 0, takes = 0;
    bool ended = false;
    while (!ended && turns < kTurnsAtMost) {
        const bool seen = client.waitUntil("my turn or the end of the hand", [&] {
            ended = handShown(client);
            return ended || client.myTurn();
        });
        if (!seen || ended || ::testing::Test::HasFailure()) break;
        // Every third turn takes the neighbour's discard instead of drawing; now and then the
        // rack is arranged first.
        if (turns % 4 == 1) arrangeRuns(client);
        bool took = false;
        if (!playTurn(client, turns % 3 == 2, &took)) {
            // The hand may have ended under the move (a bot finished, the pile ran out).
            ended = handShown(client);
            if (!ended) ADD_FAILURE() << "turn " << turns << " did not come about";
            break;
        }
        ++turns;
        takes += took ? 1 : 0;
        ended = handShown(client);
    }
    ASSERT_TRUE(ended) << "the hand did not end; turns played: " << turns;
    EXPECT_GT(turns, 0);
    if (turns >= 3) {
        EXPECT_GT(takes, 0) << "a discard lies at every turn after the first";
    }

    // The next hand: the small rack goes and a fresh rack is dealt.
    EXPECT_TRUE(client.waitUntil("the next hand", [&] {
        const auto rack = client.rack();
        return !handShown(client) && rack.size() >= 14 && idsOf(rack) != firstRack;
    }));
}

// Tests and demos may deal from a stacked deck: the one who opens the table starts with red 1-7,
// blue 1-7 and black 13 under a yellow 10. Arranged as runs, it is finished by putting black 13
// down on the indicator.
TEST(TablePlay, APlayerFinishesHisOwnHandAndSeesHisWinAndBalance) {
    const auto dealFile = std::filesystem::temp_directory_path() /
                          ("okey-deal-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(dealFile) << "49  # the indicator\n1 2 3 4 5 6 7 27 28 29 30 31 32 33 26\n";
    ServerProcess server(fastBots("play-win", {"--deal-file", dealFile.string()}));
    std::filesystem::remove(dealFile);
    TableClient client(server, "play-win");
    sitDownToADeal(client);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(client.waitUntil("fifteen tiles and the first turn",
                                 [&] { return client.rack().size() == 15 && client.myTurn(); }));
    const std::string chipsBefore = client.ownChips();

    ASSERT_TRUE(arrangeRuns(client));
    ASSERT_TRUE(client.waitUntil("the runs laid out", [&] {
        for (const auto& t : client.rack()) {
            if (t.id == 1 && (t.x != -514 || t.y != 71.5)) return false;
            if (t.id == 27 && (t.x != -514 || t.y != -45.5)) return false;
        }
        return true;
    }));
    EXPECT_TRUE(client.drag("istakaObj/Tile(26)", "GostergeObj").contains("hit"))
        << "the drop on the indicator";

    // The own win: the ring, the hand on the small rack, the new balance.
    EXPECT_TRUE(client.waitUntil("the win ring", [&] { return client.shown("woncircleobj"); }));
    EXPECT_TRUE(client.waitUntil("the shown hand", [&] { return handShown(client); }));
    if (auto mini = client.node("istakaMiniObj")) {
        EXPECT_EQ(childrenOf(*mini).size(), 2u + 15u) << "fourteen in runs and black 13 apart";
    }
    EXPECT_TRUE(
        client.waitUntil("the new balance", [&] { return client.ownChips() != chipsBefore; }))
        << "chips stayed " << chipsBefore;
}

}  // namespace
}  // namespace okey::testing
