/*
 * Sends the `fgosterge` message that describes a hand already running, as a watcher or a returning
 * player gets it. It has to bring up the table screen, indicator, okey, stake, pot, pile count and
 * turn in one step, where the start of a hand builds them up. With fewer than two players part of
 * that is held back, and a message with one bad field must change nothing.
 */
#include "tests/game/tile_events/tile_events_fixture.h"

namespace okey::test {
namespace {

class Snapshot : public TileEventsTest {
  protected:
    // A watcher joins a table where seats 1 and 3 play.
    void watchingTwo() {
        atTable();
        receive(players({player(1, "Ali", "501"), player(3, "Veli", "503")}));
        // Screens are set to the opposite of what the snapshot should leave, so that each check
        // below sees a real change.
        st().VIREL->setActive(false);
        st().LOBBYSCREEN->setActive(true);
        st().istakaMiniObj->setActive(true);
        ws->clearSent();
    }
};

TEST_F(Snapshot, AWatcherSeesTheRunningHand) {
    watchingTwo();
    receive(R"({"fgosterge":"65","fucret":"5000","fcanak":12000,"ftilen":"37","t":"3"})");
    EXPECT_TRUE(st().VIREL->active());
    EXPECT_FALSE(st().LOBBYSCREEN->active());
    EXPECT_FALSE(st().istakaMiniObj->active());
    EXPECT_EQ(status(), "Bu Masada İzleyicisiniz....");
    EXPECT_TRUE(st().playing);
    const StatusScript& indicator = *st().GostergeObj->get<StatusScript>();
    EXPECT_EQ(indicator.uniq, "65");
    EXPECT_EQ(indicator.chip, "13");
    // The okey is one above the indicator and wraps within the colour: 65 is chip 13, the last
    // number, so the result is 1 and not 14.
    EXPECT_EQ(st().okey, 1) << "after a 13 comes the 1";
    EXPECT_EQ(textOf(st().GostergeObj, 1), "13");
    EXPECT_EQ(st().GostergeObj->child(1)->get<Label>()->color(), st().colours.red);
    EXPECT_EQ(textOf(st().CanakObj, 1), "5.000");
    EXPECT_EQ(textOf(st().CanakObj, 2), "12.000");
    EXPECT_EQ(textOf(st().PullObj, 1), "37") << "the pile count is shown as sent";
    EXPECT_TRUE(ring(3).active());
    EXPECT_EQ(st().turnTime, 25);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Snapshot, APlayerSeatedBackAfterALostLinkSeesNoBanner) {
    seated(2, {1, 3, 4});
    ASSERT_TRUE(st().StatusObj->active()) << "the sit-down shows the banner";
    receive(R"({"fgosterge":"12","fucret":"1000","fcanak":"4000","ftilen":"40","t":"2"})");
    EXPECT_FALSE(st().StatusObj->active()) << "as at the start of a hand";
    EXPECT_TRUE(st().playing);
    EXPECT_TRUE(ring(2).active());
}

TEST_F(Snapshot, WithOnePlayerOnlyTheStakeAndPotAreShown) {
    atTable();
    receive(players({player(2, "Ali", "501")}));
    // A marker no count could produce, which shows that the 37 in the message was not written.
    st().PullObj->child(1)->get<Label>()->setText("T");
    // There is no `fucret` here and the message is still accepted: the stake may be missing, but
    // if present it must be a number.
    receive(R"({"fgosterge":"5","fcanak":"800","ftilen":"37","t":"2"})");
    EXPECT_TRUE(st().playing);
    EXPECT_EQ(st().GostergeObj->get<StatusScript>()->uniq, "5");
    EXPECT_EQ(textOf(st().CanakObj, 2), "800");
    EXPECT_EQ(st().okey, 0);
    EXPECT_EQ(textOf(st().PullObj, 1), "T");
    EXPECT_FALSE(ring(2).active());
}

TEST_F(Snapshot, ABrokenSnapshotChangesNothing) {
    watchingTwo();
    // In the last message only the seat is wrong, so every field has to be read before the first
    // screen is switched.
    for (const char* bad : {R"({"fgosterge":"105","fcanak":"0","t":"1"})",
                            R"({"fgosterge":"5","fcanak":"lots","t":"1"})",
                            R"({"fgosterge":"5","fucret":"x","fcanak":"0","t":"1"})",
                            R"({"fgosterge":"5","fcanak":"0","t":"7"})"}) {
        ws->clearSent();
        receive(bad);
        ASSERT_EQ(sent().size(), 1u) << bad;
        EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")")) << bad;
        EXPECT_FALSE(st().playing) << bad;
        EXPECT_FALSE(st().VIREL->active()) << bad;
    }
}

}  // namespace
}  // namespace okey::test
