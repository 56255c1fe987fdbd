/*
 * Joins a table, sends a "gosterge" frame and checks what the start of a hand changes: the okey,
 * the indicator, pile, stake and pot labels, the banner and the chat log. The players list goes in
 * before the indicator, because the pile count and the banner depend on who sits at the table.
 * Refused frames are checked as well: they are answered with "hata" and start no hand.
 */
#include "tests/game/table_scene/table_fixture.h"

namespace okey::test {
namespace {

class HandStart : public TableTest {
  protected:
    void seatedAmongFour() {
        atTable();
        receive(players({player(1, "Ayşe", "9001", "77"), player(2, "Ali", "501"),
                         player(3, "Veli", "502"), player(4, "Can", "503")}));
        // Lets the sit-down movement end, so that the start of the hand is looked at on a settled
        // table.
        run(0.6);
    }
};

TEST_F(HandStart, IndicatorOkeyPileStakePotAndTheLogLine) {
    seatedAmongFour();
    // Fixes the clock that stamps the chat line; the one-digit 9 and 5 also show the padding,
    // "[09:05]".
    wall.set({.year = 2026, .month = 12, .day = 22, .hour = 9, .minute = 5});
    receive(R"({"gosterge":"12","ucret":"25000","canak":"100000"})");
    EXPECT_TRUE(st().playing);
    EXPECT_FALSE(st().StatusObj->active()) << "a seated player plays without the banner";
    EXPECT_EQ(plays("Audio/start"), 1);
    const StatusScript& indicator = *st().GostergeObj->get<StatusScript>();
    EXPECT_EQ(indicator.uniq, "12");
    EXPECT_EQ(indicator.chip, "12");
    // The okey is the number after the indicator: 12 gives 13.
    EXPECT_EQ(st().okey, 13);
    EXPECT_EQ(textOf(st().GostergeObj, 1), "12");
    EXPECT_EQ(st().GostergeObj->child(1)->get<Label>()->color(), st().colours.red);
    // Of 106 tiles, 4 × 14 are in hands, one more goes to the starter and one is the indicator:
    // 106 - 56 - 1 - 1 = 48.
    EXPECT_EQ(textOf(st().PullObj, 1), "48");
    EXPECT_EQ(textOf(st().CanakObj, 1), "25.000");
    EXPECT_EQ(textOf(st().CanakObj, 2), "100.000");
    EXPECT_EQ(chatLog(),
              "<size=22>[09:05]</size> <color=#cccccc81>Bu masada oyun başladı.</color>");

    // Tile 65 is 65 - 52 = 13 in the second set, so the next number wraps round to 1. The frame
    // has no "ucret" on purpose.
    receive(R"({"gosterge":"65","canak":"5"})");
    EXPECT_EQ(st().okey, 1) << "after a 13 comes the 1 of its colour";
    EXPECT_EQ(textOf(st().CanakObj, 1), "25.000") << "no stake: the label keeps its value";
    EXPECT_EQ(chatLog(),
              "<size=22>[09:05]</size> <color=#cccccc81>Bu masada oyun başladı.</color>\n"
              "<size=22>[09:05]</size> <color=#cccccc81>Bu masada oyun başladı.</color>");
}

TEST_F(HandStart, WatcherKeepsTheBannerAndAlonePileShowsT) {
    atTable();
    // No entry has the own uid 9001, which makes the client a watcher, and a single player is not
    // enough for a pile count.
    receive(players({player(2, "Ali", "501")}));
    receive(R"({"gosterge":"1","canak":"0"})");
    EXPECT_TRUE(st().StatusObj->active());
    EXPECT_EQ(status(), "Bu Masada İzleyicisiniz....");
    EXPECT_EQ(st().okey, 2);
    EXPECT_EQ(textOf(st().PullObj, 1), "T");
}

TEST_F(HandStart, ABrokenIndicatorChangesNothing) {
    seatedAmongFour();
    // Tile 105 is a fake okey, which cannot be an indicator. The last frame has a good indicator
    // and a bad pot, so it would catch a start applied before the pot was read.
    for (const char* bad : {R"({"gosterge":"105","canak":"0"})", R"({"gosterge":"x","canak":"0"})",
                            R"({"gosterge":"5","canak":"lots"})"}) {
        // The size check below counts answers to this frame alone.
        ws->clearSent();
        receive(bad);
        ASSERT_EQ(sent().size(), 1u) << bad;
        EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")")) << bad;
        EXPECT_FALSE(st().playing) << bad;
        EXPECT_TRUE(chatLog().empty()) << bad;
    }
}

}  // namespace
}  // namespace okey::test
