/*
 * Presses the third arranging button and checks which panel it opens: the question whether to go
 * for pairs, or the opened tiles once the player's pairs badge is on. The parameterised test
 * covers who may open either panel; the two tests after it follow each panel through its fade, its
 * closing buttons and what it sends. Opening a panel sends nothing, since the request goes out
 * only from the question's confirm button.
 */
#include <string>

#include "platform/scene/canvas_group.h"
#include "tests/game/arrange/arrange_fixture.h"

namespace okey::test {
namespace {

enum class Who { seatedInHand, seatedBetweenHands, spectatorInHand };

struct GoPairsCase {
    const char* name;
    Who who;
    bool badge;  // the server has confirmed this player goes for pairs
    bool asks;
    bool opensTiles;
};

class GoingPairs : public ArrangeTest, public ::testing::WithParamInterface<GoPairsCase> {
  protected:
    Node& askPanel() { return *st().ciftAskPanel.get(); }
    Node& openedPanel() { return *st().YerTPanel.get(); }
};

TEST_P(GoingPairs, TheButtonAsksOrShowsTheOpenedTilesOnlyToAPlayerInAHand) {
    const GoPairsCase c = GetParam();
    switch (c.who) {
        case Who::seatedInHand:
            seatedInHand();
            break;
        case Who::seatedBetweenHands:
            seated();
            break;
        case Who::spectatorInHand:
            atTable();
            receive(R"({"gosterge":"52","ucret":"1000","canak":"2000"})");
            break;
    }
    if (c.badge) pairsBadge(1).setActive(true);
    // Only seatedInHand clears the plays itself; the other two ways in could leave earlier sounds
    // in the count.
    audio.clearPlays();

    press(dizButton(2));
    run(0.1);
    EXPECT_NE(dizButton(2).localScale().x, 1) << "every press pulses";
    EXPECT_EQ(askPanel().active(), c.asks);
    EXPECT_EQ(openedPanel().active(), c.opensTiles);
    // One click when a panel opens, none when the press merely pulses.
    EXPECT_EQ(plays("Audio/snapp"), c.asks || c.opensTiles ? 1 : 0);
    EXPECT_TRUE(sent().empty());
}

// The badge chooses between the panels, but NoHandWithBadge shows that it opens nothing without a
// hand.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoingPairs,
    ::testing::Values(GoPairsCase{"Asks", Who::seatedInHand, false, true, false},
                      GoPairsCase{"ShowsOpenedTiles", Who::seatedInHand, true, false, true},
                      GoPairsCase{"NoHand", Who::seatedBetweenHands, false, false, false},
                      GoPairsCase{"NoHandWithBadge", Who::seatedBetweenHands, true, false, false},
                      GoPairsCase{"Spectator", Who::spectatorInHand, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

class GoingPairsPanels : public ArrangeTest {};

TEST_F(GoingPairsPanels, TheQuestionRisesInAndItsConfirmSendsTheRequestAndCloses) {
    seatedInHand();
    Node& panel = *st().ciftAskPanel.get();
    press(dizButton(2));
    run(0.1);
    EXPECT_GT(panel.localPosition().y, 0) << "rising from below";
    run(0.2);
    EXPECT_EQ(panel.localPosition().y, 0);
    EXPECT_FLOAT_EQ(panel.get<CanvasGroup>()->alpha(), 1);

    press(*panel.child(3));
    EXPECT_EQ(sent(), std::vector<std::string>{R"(["cg"])"});
    run(0.2);
    EXPECT_FALSE(panel.active());

    // Children 1 and 4 close the question without confirming, so the count below stays at the one
    // request sent by child 3.
    for (int closer : {1, 4}) {
        press(dizButton(2));
        run(0.3);
        ASSERT_TRUE(panel.active());
        press(*panel.child(closer));
        run(0.2);
        EXPECT_FALSE(panel.active()) << closer;
    }
    EXPECT_EQ(count(R"(["cg"])"), 1);
}

TEST_F(GoingPairsPanels, TheOpenedTilesToggleFromTheButtonAndCloseFromTheirCross) {
    seatedInHand();
    // Without the badge the same button would open the question instead.
    pairsBadge(1).setActive(true);
    Node& panel = *st().YerTPanel.get();
    press(dizButton(2));
    run(0.3);
    EXPECT_EQ(panel.localPosition().y, 0);
    EXPECT_FLOAT_EQ(panel.get<CanvasGroup>()->alpha(), 1);
    press(dizButton(2));
    run(0.2);
    EXPECT_FALSE(panel.active()) << "the button closes it again";
    press(dizButton(2));
    run(0.3);
    press(*panel.child(1));
    run(0.2);
    EXPECT_FALSE(panel.active());
    // Three presses of the button and one of the cross, each with its click.
    EXPECT_EQ(plays("Audio/snapp"), 4);
}

}  // namespace
}  // namespace okey::test
