/*
 * Checks `putLoc`, which turns the giving and receiving seats of a discard into the world position
 * of one of the four Put spots. A seated player sees the table turned so that discards passed to
 * him lie on Put (1), whichever seat number he has. A watcher sees it unturned. Each case first
 * seats the table and then calls `putLoc` directly, without a tile.
 */
#include <cctype>
#include <string>
#include <vector>

#include "tests/game/tile_events/tile_events_fixture.h"

namespace okey::test {
namespace {

// `what` also becomes the test's name, so it must stay distinct after its punctuation is replaced;
// `f` and `t` go into the message as they stand.
struct PutLocCase {
    const char* what;
    int ownSeat;  // 0: watching the table
    std::vector<int> others;
    const char* f;
    const char* t;
    int spot;  // Put (n)
};

class PutLoc : public TileEventsTest, public ::testing::WithParamInterface<PutLocCase> {
  protected:
    void take(const PutLocCase& c) {
        if (c.ownSeat != 0) {
            seated(c.ownSeat, c.others);
            return;
        }
        // A watcher's list must not contain the own uid 9001, so these players get 600 and up. The
        // run lets the views settle before positions are read.
        atTable();
        std::string list = R"({"oyuncu":[)";
        for (std::size_t i = 0; i < c.others.size(); ++i)
            list += (i ? "," : "") + player(c.others[i], "P", std::to_string(600 + i));
        receive(list + "]}");
        run(0.6);
    }

    // Takes 1 to 4 and does not check the range.
    const NodeHandle& spot(int n) {
        const NodeHandle* spots[] = {&st().Put1, &st().Put2, &st().Put3, &st().Put4};
        return *spots[n - 1];
    }
};

TEST_P(PutLoc, DiscardLandsOnTheSpotBetweenTheTwoSeats) {
    const PutLocCase& c = GetParam();
    take(c);
    ASSERT_EQ(st().seat, c.ownSeat);
    const json::Value msg =
        message(R"({"tile":"5","f":")" + std::string(c.f) + R"(","t":")" + c.t + R"("})");
    EXPECT_EQ(game->putLoc(msg), world(spot(c.spot)));
}

// What counts is the place relative to the own seat. For seat 3, seat 4 sits on the right just as
// seat 2 does for seat 1, so 4 to 1 lands on spot 3 like 2 to 3 does.
INSTANTIATE_TEST_SUITE_P(
    SeatedWatchingAndTwoPlayers, PutLoc,
    ::testing::Values(
        // Seat 1 of four: 2 right, 3 top, 4 left.
        PutLocCase{"passed to me", 1, {2, 3, 4}, "4", "1", 1},
        PutLocCase{"right to top", 1, {2, 3, 4}, "2", "3", 3},
        PutLocCase{"top to left", 1, {2, 3, 4}, "3", "4", 4},
        // Seat 3 of four: 4 right, 1 top, 2 left.
        PutLocCase{"seat 3, right to top", 3, {1, 2, 4}, "4", "1", 3},
        PutLocCase{"seat 3, top to left", 3, {1, 2, 4}, "1", "2", 4},
        PutLocCase{"seat 3, passed to me", 3, {1, 2, 4}, "2", "3", 1},
        // Three players: the right one passes to the top one over spot 3.
        PutLocCase{"three, right to top", 1, {2, 3}, "2", "3", 3},
        PutLocCase{"three, passed to me", 1, {2, 3}, "3", "1", 1},
        // Two players sit opposite: every discard of the other is passed to me.
        PutLocCase{"two players", 1, {3}, "3", "1", 1},
        PutLocCase{"two players, whatever t says", 2, {4}, "4", "4", 1},
        // A watcher sees the spot of the next seat.
        PutLocCase{"watching, to 1", 0, {1, 2, 3, 4}, "4", "1", 1},
        PutLocCase{"watching, to 2", 0, {1, 2, 3, 4}, "1", "2", 2},
        PutLocCase{"watching, to 3", 0, {1, 2, 3, 4}, "2", "3", 3},
        PutLocCase{"watching, to 4", 0, {1, 2, 3, 4}, "3", "4", 4},
        PutLocCase{"watching, no seat", 0, {1, 2}, "1", "", 4}),
    [](const auto& info) {
        // Google Test accepts only letters, digits and underscores in a name. The cast is needed
        // because `isalnum` is undefined for negative char values.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(TileEventsTest, PutLocRefusesSeatsItCannotPlace) {
    seated(1, {2, 3, 4});
    EXPECT_THROW(game->putLoc(message(R"({"f":"2","t":"9"})")), std::out_of_range);
    EXPECT_THROW(game->putLoc(message(R"({"f":"2","t":"x"})")), std::exception);
    // The giving seat is checked too, even when the receiving one is valid.
    EXPECT_THROW(game->putLoc(message(R"({"f":"7","t":"3"})")), std::out_of_range);
}

}  // namespace
}  // namespace okey::test
