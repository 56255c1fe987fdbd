/*
 * Drives the table creation panel from opening it to the frame it sends. openIn enters the lobby,
 * stores the room, presses the create button and clears the sent frames, so the comparisons see
 * just what the panel sends. The last test calls enterLobby itself because it must spoil the
 * slider before the panel opens.
 */
#include <gtest/gtest.h>

#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "tests/game/lobby_scene/lobby_fixture.h"

namespace okey::test {
namespace {

class CreatePanel : public LobbyTest {
  protected:
    Node& panel() { return *st().CreatePanel.get(); }
    std::string stakeLabel() { return labelOf(*st().CreateFormatTx.get()); }
};

TEST_F(CreatePanel, TheRequestCarriesTheStakeAndTheThreeOptions) {
    openIn("3", 100000);
    ASSERT_TRUE(panel().active());
    EXPECT_FLOAT_EQ(slider().minValue(), 10000);
    EXPECT_FLOAT_EQ(slider().maxValue(), 50000);
    // 23500 lies between two steps and is taken down, so both the label and the frame carry 23000.
    slider().setValue(23500);
    EXPECT_EQ(stakeLabel(), "23.000") << "the stake is a whole number of steps";
    option(1).setIsOn(true);  // with indicator
    option(3).setIsOn(true);  // two players

    Button& create = *createButton().get<Button>();
    create.press();
    EXPECT_EQ(sent(), std::vector<std::string>{
                          R"({"cr":[{ "ucret":23000, "gostergeli":1, "seri":0, "dual":1 }]})"});
    EXPECT_TRUE(st().gostergeli);
    EXPECT_FALSE(st().seri);
    EXPECT_TRUE(st().dual);

    // The panel closes, and its button rests for three seconds.
    create.press();
    // The sent log is not cleared between the presses, so a size of 1 proves the second press
    // added nothing.
    EXPECT_EQ(sent().size(), 1u);
    run(0.3);
    EXPECT_FALSE(panel().active());
    run(2.8);
    EXPECT_TRUE(create.interactable());
}

TEST_F(CreatePanel, AStakeAboveHalfTheChipsIsWarnedOfAndAskedForAnyway) {
    openIn("1", 20);
    // Half of 20 chips is 10, so 100 is far over the limit, yet the frame still goes out beside
    // the notice.
    slider().setValue(100);
    createButton().get<Button>()->press();
    EXPECT_EQ(topNotice(), "Yetersiz puan");
    EXPECT_EQ(sent(), std::vector<std::string>{
                          R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})"});
}

TEST_F(CreatePanel, OpeningAppliesTheRoomsUsualStake) {
    enterLobby(100000000);
    storeRoom("6");
    slider().setMaxValue(1500000);
    // A stale 1500000 is left as both value and maximum, so the 2000000 read afterwards can only
    // come from opening the panel, which must raise the maximum too.
    slider().setValue(1500000);
    game->ShowCreatePanel();
    EXPECT_FLOAT_EQ(slider().value(), 2000000);
    EXPECT_EQ(stakeLabel(), "2.000.000");
    EXPECT_FLOAT_EQ(st().step, 500000);
    // The close button folds it away again.
    st().CreatePanel->child(1)->get<Button>()->press();
    run(0.3);
    EXPECT_FALSE(panel().active());
}

}  // namespace
}  // namespace okey::test
