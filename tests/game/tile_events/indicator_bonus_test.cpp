/*
 * Sends `doGosterge` messages and checks what a bonus for the indicator does to the table. The
 * points, the pot and the notice change at once, while a copy of the indicator tile waits beside
 * it, flies to the winner and is destroyed. The chat log gets a line when the winner is the own
 * seat. A message that fails must leave points, pot and copies as they were.
 */
#include "tests/game/tile_events/tile_events_fixture.h"

namespace okey::test {
namespace {

class IndicatorBonus : public TileEventsTest {
  protected:
    int flying() { return st().PullTweenObj->childCount(); }
    // The newest copy is the last child, so call this right after a message; with no children the
    // index would be -1.
    Node& copy() { return *st().PullTweenObj->child(flying() - 1); }
};

TEST_F(IndicatorBonus, BonusIsAddedAtOnceAndTheCopyFliesToTheWinner) {
    playing();
    wall.set({.year = 2026, .month = 12, .day = 22, .hour = 20, .minute = 7});
    const int before = flying();
    const std::string log = chatLog();
    receive(R"({"doGosterge":[{"name":"Ali","k":"1500","canak":"9000","s":"2"}]})");
    EXPECT_EQ(toast(), "Ali gösterge yaparak 1.500 puan kazandı.");
    EXPECT_EQ(textOf(st().CanakObj, 2), "9.000");
    EXPECT_EQ(view(2).get<StatusScript>()->chip, "4000") << "2500 + 1500";
    EXPECT_EQ(view(2).child(1)->child(2)->get<Label>()->text(), "4.000");
    EXPECT_EQ(chatLog(), log) << "another player's bonus is not logged";
    EXPECT_EQ(plays("Audio/chip"), 1);

    ASSERT_EQ(flying(), before + 1);
    Node& flyer = copy();
    const Vec3 indicator = st().GostergeObj->localPosition();
    EXPECT_EQ(flyer.localPosition(), (Vec3{indicator.x + 63, indicator.y + 15, indicator.z}));
    EXPECT_EQ(flyer.getInChildren<Label>()->text(), "12");
    EXPECT_EQ(flyer.getInChildren<Label>()->color(), st().colours.red);
    EXPECT_FALSE(dragEnabled(flyer));
    // The handle turns false when the node is destroyed, after which `flyer` must not be touched.
    // The runs reach 0.45 + 1.5 = 1.95 s, just inside the wait, and then 2.6 s, past the flight.
    const NodeHandle handle = flyer.handle();
    run(0.45);
    EXPECT_NE(flyer.rotationZ(), 0) << "it swings";
    run(1.5);
    expectNear(flyer.localPosition(), {indicator.x + 63, indicator.y + 15, 0},
               "still beside the indicator for 2 s");
    run(0.65);
    EXPECT_FALSE(handle) << "gone once it reached the winner";
    EXPECT_EQ(flying(), before);
}

TEST_F(IndicatorBonus, TheOwnBonusIsLoggedAndNamesShowAsTyped) {
    playing();
    wall.set({.year = 2026, .month = 12, .day = 22, .hour = 20, .minute = 7});
    receive(R"({"doGosterge":[{"name":"<b>Ayşe</b>","k":250,"canak":"0","s":1}]})");
    EXPECT_TRUE(chatLog().ends_with(
        "\n<size=22>[20:07]</size> <color=#DBAB54>250 gösterge kazancınız.</color>"));
    EXPECT_EQ(toast(), "<b>Ayşe</b> gösterge yaparak 250 puan kazandı.");
    EXPECT_EQ(view(1).get<StatusScript>()->chip, "2750");
}

TEST_F(IndicatorBonus, ABonusThatCannotBeAddedChangesNothing) {
    playing();
    // The largest signed 64-bit value, so adding even 1 overflows.
    view(2).get<StatusScript>()->chip = "9223372036854775807";
    const int before = flying();
    for (const char* bad :
         {R"({"doGosterge":[{"name":"A","k":"1","canak":"0","s":"2"}]})",
          R"({"doGosterge":[{"name":"A","k":"1","canak":"0","s":"5"}]})",
          R"({"doGosterge":[{"name":"A","k":"x","canak":"0","s":"3"}]})", R"({"doGosterge":[]})"}) {
        ws->clearSent();
        receive(bad);
        ASSERT_EQ(sent().size(), 1u) << bad;
        EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")")) << bad;
        // The first three messages carry a pot of 0, so a pot still at 4.000 shows that amount and
        // seat are checked before anything is written.
        EXPECT_EQ(textOf(st().CanakObj, 2), "4.000") << bad;
        EXPECT_EQ(flying(), before) << bad;
    }
    EXPECT_EQ(view(2).get<StatusScript>()->chip, "9223372036854775807");
}

}  // namespace
}  // namespace okey::test
