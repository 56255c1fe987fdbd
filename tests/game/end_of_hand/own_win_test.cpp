/*
 * Drives the client through the player's own win, announced by "w", and checks the pulsing ring,
 * the sound and the end of turn and hand. Times are summed over run() calls, so changing one step
 * shifts the checks after it.
 */
#include "tests/game/end_of_hand/end_of_hand_fixture.h"

namespace okey::test {
namespace {

class OwnWin : public EndOfHandTest {
  protected:
    void playing() {
        seatedAmongFour();
        receive(R"({"gosterge":"7","canak":"0"})");
        st().ial = true;
        st().iat = true;
        receive(R"({"t":"1"})");
    }
    float ringScale() { return st().woncircleobj->localScale().x; }
};

// Each beat takes 0.7 s, so four end at 2.8 s: 0.9, 1.25, 0.9, 1.25, 0.9. The ring then shrinks to
// 0.5 and is hidden by 3.05 s.
TEST_F(OwnWin, RingBeatsForThreeSecondsThenHides) {
    playing();
    receive(R"({"com":"w"})");
    EXPECT_TRUE(ringShows());
    EXPECT_EQ(ringScale(), 0.9f) << "the beat starts from 0.9 at once";
    EXPECT_EQ(st().woncircleobj->localScale().z, 1.f);
    run(0.7);
    EXPECT_NEAR(ringScale(), 1.25f, 0.01f);
    run(0.7);
    EXPECT_NEAR(ringScale(), 0.9f, 0.01f);
    run(1.4);
    EXPECT_NEAR(ringScale(), 0.9f, 0.01f) << "four beats, back where they started";
    run(0.1);
    EXPECT_TRUE(ringShows());
    EXPECT_LT(ringScale(), 0.9f) << "shrinking";
    run(0.15);
    EXPECT_FALSE(ringShows());
    EXPECT_EQ(ringScale(), 0.5f);
}

TEST_F(OwnWin, ASecondWinStartsTheRingOver) {
    playing();
    receive(R"({"com":"w"})");
    run(2);
    receive(R"({"com":"w"})");
    // This is 4.9 s after the first win, well past that ring's own end.
    run(2.9);
    EXPECT_TRUE(ringShows()) << "the first ring's end does not hide the second";
    run(0.2);
    EXPECT_FALSE(ringShows());
}

TEST_F(OwnWin, EndsTheOwnTurnAndTheHand) {
    playing();
    ASSERT_TRUE(ring(1).active());
    receive(R"({"com":"w"})");
    EXPECT_FALSE(st().ial);
    EXPECT_FALSE(st().iat);
    EXPECT_FALSE(st().playing);
    EXPECT_EQ(plays("Audio/won"), 1);
    EXPECT_FALSE(ring(1).active()) << "no turn member: the turn display is cleared";
    // Long enough for a turn timer left running to report its time-out.
    run(30);
    EXPECT_EQ(count(R"({"t":1})"), 0) << "no time-out is reported for a cleared turn";

    receive(R"({"com":"w","x":{"t":"2"}})");
    EXPECT_TRUE(ring(2).active());
}

}  // namespace
}  // namespace okey::test
