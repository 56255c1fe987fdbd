/*
 * Covers the ways out of a table: a "lg" frame in or between hands, the leave button with its
 * question, a "cl" frame for a closed table, and the reset after a lost connection. Most cases
 * start from inHand(), which leaves a countdown running, so that the tests can prove it dies with
 * the table. Waiting longer than the turn limit and finding no time-out frame is that proof.
 */
#include "tests/game/table_scene/table_fixture.h"

namespace okey::test {
namespace {

class Leave : public TableTest {
  protected:
    // Seated at seat 2 of a running hand with the own tiles dealt and the turn counting down.
    void inHand() {
        atTable("12000");
        receive(players({player(1, "Ali", "501"), player(2, "Ayşe", "9001", "77")}));
        receive(R"({"gosterge":"7","ucret":"12000","canak":"24000"})");
        receive(R"({"hand":[1,2,3,4,5,6,7,8,9,10,11,12,13,14]})");
        // Seat 1 is the opponent's, so ring(1) is the one that has to go dark when the table is
        // left.
        receive(R"({"t":"1"})");
        // Long enough for the sit-down and the deal, yet most of the 25-second turn is still left
        // when a test begins.
        run(0.6);
        ws->clearSent();
    }

    Node& askPanel() { return *st().leaveAskPanel.get(); }
};

TEST_F(Leave, LeavingARunningHandLeavesTheStakeAndReturnsToTheLobby) {
    inHand();
    wall.set({.year = 2026, .month = 12, .day = 22, .hour = 22, .minute = 7});
    // The handle turns false once its node is destroyed, so it can still be asked after the array
    // has been emptied.
    const NodeHandle dealt = st().tilesObjArr[0];
    receive(R"({"com":"lg"})");
    EXPECT_EQ(sideNotice(), "12.000 puanı bu masada bıraktın.");
    // The log already holds the line from the start of the hand, hence ends_with and the leading
    // line break.
    EXPECT_TRUE(chatLog().ends_with(
        "\n<size=22>[22:07]</size> <color=#ffffff80>12.000 puanı masada bıraktın.</color>"));
    EXPECT_EQ(st().seat, 0);
    EXPECT_EQ(st().playerLen, 0);
    EXPECT_FALSE(st().playing);
    EXPECT_TRUE(st().roomscriptscore.empty());
    EXPECT_TRUE(st().roomscriptgameid.empty());
    EXPECT_FALSE(dealt);
    EXPECT_TRUE(st().tilesObjArr.empty());
    EXPECT_FALSE(st().VIREL->active());
    EXPECT_TRUE(st().LOBBYSCREEN->active());
    EXPECT_FALSE(ring(1).active());
    // 30 seconds is more than the turn had left, so a countdown still alive would have sent its
    // frame by now.
    run(30);
    EXPECT_EQ(count(R"({"t":1})"), 0) << "the countdown of the table left behind is stopped";
}

TEST_F(Leave, LeavingBetweenHandsOrAloneCostsNothing) {
    // No indicator was sent, so no hand is running and there is no stake to lose.
    atTable();
    receive(players({player(2, "Ayşe", "9001", "77")}));
    receive(R"({"com":"lg"})");
    EXPECT_TRUE(st().LOBBYSCREEN->active());
    EXPECT_TRUE(chatLog().empty());
    EXPECT_EQ(sideNotice().find("bıraktın"), std::string::npos);
}

TEST_F(Leave, TheLeaveButtonAsksOnlyASeatedPlayerInARunningHand) {
    atTable();
    // Nobody is seated here, so the click sends the leave request at once instead of asking.
    game->leaveClick();
    EXPECT_EQ(sent(), (std::vector<std::string>{R"(["lg"])"}));
    EXPECT_FALSE(askPanel().active());

    // inHand() ends by clearing the sent frames, so the "lg" of the first click cannot be mistaken
    // for one from the second.
    inHand();
    game->leaveClick();
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(askPanel().active());
    EXPECT_EQ(askPanel().child(2)->get<Label>()->text(),
              "12.000 puan masada bırakılacak.\nMasadan ayrılmak istiyor musunuz ?");
    EXPECT_EQ(plays("Audio/snapp"), 1);
    // The panel slides and fades in; after 0.3 seconds it must rest at y 0, fully opaque.
    run(0.3);
    EXPECT_EQ(askPanel().localPosition().y, 0);
    EXPECT_EQ(askPanel().get<CanvasGroup>()->alpha(), 1);

    game->ShowleaveAskPanel();  // closes it
    // The panel is checked only after its closing movement has had time to end.
    run(0.3);
    EXPECT_FALSE(askPanel().active());
    EXPECT_TRUE(sent().empty()) << "only the confirmation leaves";
}

TEST_F(Leave, AClosedTableIsToldAndStopsTheListSpinner) {
    atTable();
    // Switched on by hand, so that finding it off can only be the work of the "cl" frame.
    st().GamelistLoading->setActive(true);
    receive(R"({"com":"cl"})");
    EXPECT_EQ(sideNotice(), "Bu masa kapatıldı.");
    EXPECT_FALSE(st().GamelistLoading->active());
}

TEST_F(Leave, ResetAfterALostConnectionClearsTheTable) {
    inHand();
    // Nests a turn inside a watchers frame; the last check would notice if the reset let that turn
    // start a countdown.
    receive(R"({"izleyici":[{"name":"Can","uid":"8","pid":"8","score":"1"}],"x":{"t":"1"}})");
    const NodeHandle dealt = st().tilesObjArr[0];
    // Unlike leaving by "lg", which ends in the lobby, the reset ends at the login screen.
    game->ResetGame();
    EXPECT_FALSE(dealt);
    EXPECT_TRUE(st().tilesObjArr.empty());
    EXPECT_TRUE(st().endTilesArr.empty());
    EXPECT_FALSE(st().playing);
    EXPECT_EQ(st().seat, 0);
    EXPECT_TRUE(st().lastPlayerid.empty());
    EXPECT_FALSE(occupied(1));
    EXPECT_FALSE(occupied(2));
    EXPECT_FALSE(ring(1).active());
    EXPECT_TRUE(st().LOGINSCREEN->active());
    EXPECT_FALSE(st().JSONSpec);
    run(30);
    EXPECT_EQ(count(R"({"t":1})"), 0) << "no countdown survives the reset, whatever was saved";
}

}  // namespace
}  // namespace okey::test
