#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "tests/app/table_client.h"
#include "tests/app/table_moves.h"
#include "tests/e2e/server_process.h"

// Four real clients at one table, no bots: one opens it, three find it in the lobby's list and
// sit down, and they play against each other, each move chosen from what its own screen shows.
namespace okey::testing {
namespace {

using e2e::ServerProcess;

// The first hand may miss the players who sat down last; the next one deals all four.
constexpr int kHandsAtMost = 3;

TEST(FourPlayers, PlayAHandAgainstEachOtherToItsEnd) {
    // Bots would wait an hour before they sit, and no turn runs out however busy the machine
    // (the longest turn the server allows): every move is one the test made.
    ServerProcess server({{"--bot-delay", "3600", "--turn-seconds", "600"}, "four-players", {}, [] {
                              return ::testing::Test::HasFailure();
                          }});
    std::array<std::unique_ptr<TableClient>, 4> players;
    for (size_t i = 0; i < players.size(); ++i)
        players[i] = std::make_unique<TableClient>(server, "four-" + std::to_string(i + 1));
    for (auto& p : players) ASSERT_FALSE(p->logInAsGuest().empty()) << p->who();

    players[0]->openTable();
    ASSERT_EQ(players[0]->ownSeat(), 1);
    // All watch first and then sit down one right after the other, so the first hand (which
    // begins as soon as two sit) most likely deals all four.
    for (size_t i = 1; i < players.size(); ++i)
        ASSERT_TRUE(players[i]->watchListedTable()) << players[i]->who();
    for (size_t i = 1; i < players.size(); ++i)
        ASSERT_TRUE(players[i]->sitOnAFreeSeat()) << players[i]->who();
    std::array<int, 4> ownSeats{};
    for (size_t i = 0; i < players.size(); ++i) ownSeats[i] = players[i]->ownSeat();
    std::array<int, 4> seats = ownSeats;
    std::sort(seats.begin(), seats.end());
    EXPECT_EQ(seats, (std::array<int, 4>{1, 2, 3, 4})) << "each on a seat of his own";

    // The hand may have begun before the last ones sat: they play from the next one. A hand
    // counts once all four have played a turn in it.
    std::array<int, 4> turns{};
    int handsEnded = 0;
    bool allPlayedAHand = false;
    while (!allPlayedAHand && handsEnded < kHandsAtMost && !::testing::Test::HasFailure()) {
        // Whose turn it is, as the first player's screen shows it; that player looks at his own.
        std::optional<size_t> mover;
        bool ended = false;
        const bool seen = players[0]->waitUntil("a turn to play or the end of the hand", [&] {
            ended = handShown(*players[0]);
            const int seat = ended ? 0 : players[0]->turnSeat();
            for (size_t i = 0; i < players.size() && seat != 0; ++i) {
                TableClient& p = *players[i];
                if (ownSeats[i] == seat && p.myTurn() && p.rack().size() >= 14) mover = i;
            }
            return ended || mover;
        });
        if (!seen) break;
        if (mover) {
            TableClient& p = *players[*mover];
            // Each takes the neighbour's discard once, at his second turn, and draws otherwise: a
            // take leaves the pile as it is, so the hand lasts longer with each.
            if (playTurn(p, turns[*mover] == 1)) {
                ++turns[*mover];
            } else if (!handShown(p)) {
                ADD_FAILURE() << p.who() << ": a turn did not come about";
            }
            ended = handShown(*players[0]);
        }
        if (!ended) continue;
        ++handsEnded;
        allPlayedAHand = std::all_of(turns.begin(), turns.end(), [](int t) { return t > 0; });
        if (allPlayedAHand) break;
        turns = {};
        // The next hand: everybody's small rack goes and a fresh rack is dealt.
        for (auto& p : players) p->waitUntil("the next hand", [&] { return !handShown(*p); });
    }
    RecordProperty("handsEnded", handsEnded);
    EXPECT_TRUE(allPlayedAHand) << "hands ended: " << handsEnded
                                << "; turns in the last: " << turns[0] << " " << turns[1] << " "
                                << turns[2] << " " << turns[3];
    for (auto& p : players) EXPECT_TRUE(handShown(*p)) << p->who() << " saw the end of the hand";
}

}  // namespace
}  // namespace okey::testing
