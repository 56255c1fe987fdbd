/*
 * Sends "t" frames and checks the turn countdown: which ring runs, how long it lasts, and the
 * single time-out frame at its end. A new turn replaces the countdown of the old one, while a
 * refused turn must leave it alone. The view's nudge at a turn is tested too, since it moves the
 * same nodes as the sit-down. Time passes only through run(), so checks just before and just after
 * the limit pin down its length.
 */
#include "tests/game/table_scene/table_fixture.h"

namespace okey::test {
namespace {

class Turns : public TableTest {
  protected:
    // Seated at seat 1 with an opponent at seat 2.
    void seated(bool fast = false) {
        atTable();
        // Has to be set before the turn arrives, as it decides between the 15 and the 25 second
        // limit.
        st().seri = fast;
        receive(players({player(1, "Ayşe", "9001", "77"), player(2, "Ali", "501")}));
        receive(R"({"gosterge":"7","canak":"0"})");
        run(0.6);
        ws->clearSent();
    }
};

struct CountdownCase {
    bool fast;
    double seconds;
};

class Countdown : public Turns, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(Countdown, RingEmptiesAndTheRunOutTurnIsReported) {
    const CountdownCase c = GetParam();
    seated(c.fast);
    // Seat 2 is the opponent's: the client reports a run-out turn for him as well, not just for
    // itself.
    receive(R"({"t":"2"})");
    EXPECT_EQ(st().turn, 2);
    EXPECT_EQ(st().turnTime, c.seconds);
    EXPECT_TRUE(ring(2).active());
    EXPECT_FALSE(ring(1).active());
    run(c.seconds / 2);
    EXPECT_GT(fill(2), 0.f);
    EXPECT_LT(fill(2), 1.f);
    // Stops 0.2 seconds short of the limit; the next run ends 0.2 seconds past it, so the report
    // must fall in between.
    run(c.seconds / 2 - 0.2);
    EXPECT_TRUE(sent().empty());
    run(0.4);
    EXPECT_EQ(sent(), (std::vector<std::string>{R"({"t":2})"}));
    EXPECT_EQ(fill(2), 0.f);
    run(30);
    EXPECT_EQ(sent().size(), 1u) << "one time-out per turn";
}

INSTANTIATE_TEST_SUITE_P(FastAndNormal, Countdown,
                         ::testing::Values(CountdownCase{true, 15}, CountdownCase{false, 25}));

TEST_F(Turns, NewerTurnStopsTheOldCountdownWithoutItsTimeOut) {
    seated();
    receive(R"({"t":"2"})");
    // Seat 2 has 5 of its 25 seconds left when the turn passes on.
    run(20);
    receive(R"({"t":"1"})");
    EXPECT_FALSE(ring(2).active());
    EXPECT_EQ(fill(2), 0.f);
    EXPECT_TRUE(ring(1).active());
    run(24.8);
    EXPECT_TRUE(sent().empty()) << "seat 2's countdown would have run out by now";
    run(0.4);
    EXPECT_EQ(sent(), (std::vector<std::string>{R"({"t":1})"}));
}

TEST_F(Turns, TheTurnNudgeSettlesTheViewBackOnItsPlace) {
    seated();
    const Vec3 rest = view(2).localPosition();
    receive(R"({"t":"2"})");
    run(0.3);
    EXPECT_NE(view(2).localPosition(), rest);
    // The view is off its place at this moment. A nudge that returned to wherever it started from
    // would leave the view displaced for good.
    receive(R"({"t":"2"})");  // the same seat again, mid-nudge
    run(0.8);
    EXPECT_EQ(view(2).localPosition(), rest);
}

TEST_F(Turns, ATurnDuringTheSitDownStillBringsTheSeatToItsPlace) {
    atTable();
    receive(players({player(1, "Ali", "501"), player(2, "Ayşe", "9001", "77")}));
    receive(R"({"gosterge":"7","canak":"0"})");
    // Well inside the 0.6 seconds of the sit-down, so the nudge begins while the views are still
    // travelling.
    run(0.2);
    receive(R"({"t":"1"})");
    run(1);
    EXPECT_EQ(at(view(1)), st().solP) << "seat 1 sits left of the own seat 2";
    EXPECT_EQ(at(view(2)), st().altP);
}

TEST_F(Turns, NoCountdownWhileAloneOrForAnEmptyTurn) {
    atTable();
    // With a single player at the table the turn starts no clock: turnTime stays 0 and no ring
    // lights up.
    receive(players({player(1, "Ayşe", "9001", "77")}));
    ws->clearSent();
    receive(R"({"t":"1"})");
    EXPECT_EQ(st().turnTime, 0);
    EXPECT_FALSE(ring(1).active());
    run(30);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Turns, ATurnOfNoSeatIsRefusedAndLeavesTheRunningCountdown) {
    seated();
    receive(R"({"t":"2"})");
    ws->clearSent();
    // The seat must be checked before the old countdown is stopped, or seat 2 would never be
    // reported.
    receive(R"({"t":"7"})");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")")) << sent()[0];
    EXPECT_TRUE(ring(2).active());
    ws->clearSent();
    // Just past the full 25 seconds: the refused turn neither restarted nor lengthened seat 2's
    // clock.
    run(25.2);
    EXPECT_EQ(sent(), (std::vector<std::string>{R"({"t":2})"}));
}

}  // namespace
}  // namespace okey::test
