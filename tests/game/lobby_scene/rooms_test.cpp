/*
 * Covers choosing a room: who may enter, which locks show, how the waiting spinner behaves and
 * where the carousel settles. Entry needs twice the room's minimum in chips. A granted switch
 * sends the request and stores the room, while a refused one leaves the stored room alone but
 * still changes currentRoomid. The table list that arrives later hides the spinner and moves the
 * carousel to the stored room, so the tests separate the two values on purpose.
 */
#include <gtest/gtest.h>

#include "lobby/swipe_script.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/scroll_view.h"
#include "tests/game/lobby_scene/lobby_fixture.h"

namespace okey::test {
namespace {

class Rooms : public LobbyTest {
  protected:
    // Rooms count from 1 and the array from 0, hence the subtraction. Child 1 of a room is its
    // lock.
    Node& lockOf(int room) { return *st().preroomObjArr[room - 1]->child(1); }
};

struct ThresholdCase {
    int room;
    std::int64_t chips;
    const char* sent;    // empty: refused or never asked
    const char* notice;  // empty: none
};

class RoomThreshold : public Rooms, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(RoomThreshold, SwitchRoomAsksOnlyWithTwiceTheMinimum) {
    const ThresholdCase& c = GetParam();
    enterLobby(c.chips);
    storeRoom("1");
    // Clears whatever the way into the lobby may have left in the notice, since the cases without
    // a notice compare it with an empty text.
    st().ToastObj->child(0)->get<Label>()->setText("");
    game->switchRoom(c.room);
    EXPECT_EQ(st().currentRoomid, c.room) << "remembered even when refused";
    // Looks at the first character, so an empty string picks the branch where nothing may be sent
    // and the stored room must still be 1.
    if (*c.sent) {
        EXPECT_EQ(sent(), std::vector<std::string>{c.sent});
        EXPECT_EQ(storedRoom(), std::to_string(c.room));
    } else {
        EXPECT_TRUE(sent().empty());
        EXPECT_EQ(storedRoom(), "1");
    }
    EXPECT_EQ(topNotice(), c.notice);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, RoomThreshold,
    ::testing::Values(ThresholdCase{2, 199, "", "Amatör, giriş için 200 puan gerekli"},
                      ThresholdCase{2, 200, R"({"l":2})", ""},
                      ThresholdCase{6, 1999999, "", "Efsane, giriş için 2.000.000 puan gerekli"},
                      ThresholdCase{6, 2000000, R"({"l":6})", ""}, ThresholdCase{0, 5000, "", ""},
                      // Numbers past the six rooms are the server's to answer.
                      ThresholdCase{7, 0, R"({"l":7})", ""}));

TEST_F(Rooms, LocksShowOnTheRoomsThePlayerCannotEnter) {
    enterLobby(25000);
    game->checkRoomLock();
    for (int room = 1; room <= 6; ++room) EXPECT_EQ(lockOf(room).active(), room >= 4) << room;
    // Only the chip text of the profile's record changes, so the new locks show that checkRoomLock
    // reads it there. Nine chips are too few even for room 1.
    st().ProfileObject->get<StatusScript>()->chip = "9";
    game->checkRoomLock();
    for (int room = 1; room <= 6; ++room) EXPECT_TRUE(lockOf(room).active()) << room;
}

TEST_F(Rooms, TheSpinnerTurnsAfterASecondUntilTheListArrives) {
    enterLobby(1000);
    Node& spinner = *st().GamelistLoading.get();
    game->switchRoom(1);
    run(0.9);
    EXPECT_FALSE(spinner.active());
    run(0.2);
    EXPECT_TRUE(spinner.active());
    receive(gamelist(1));
    EXPECT_FALSE(spinner.active());
    EXPECT_FALSE(st().DOLoading2.isActive());

    // Unanswered, it gives up after its five turns.
    game->switchRoom(1);
    // One second of waiting plus five turns ends at about 16 s, so a turn takes about 3 s. The
    // checks at 15.9 s and 16.1 s enclose that end.
    run(15.9);
    EXPECT_TRUE(spinner.active());
    run(0.2);
    EXPECT_FALSE(spinner.active());
}

// A refused room leaves the carousel on it; the next list brings it back to the shown room.
TEST_F(Rooms, TheListBringsTheCarouselBackToTheStoredRoom) {
    enterLobby(500);
    // 500 chips meet the 200 that room 2 asks for, so 2 is stored; room 3 is refused and must not
    // replace it.
    game->switchRoom(2);
    game->switchRoom(3);  // refused
    receive(gamelist(1));
    run(0.6);
    Node& wheel = *st().SwipeScript->get<ScrollView>()->content();
    // With room 2 stored, the wheel has to rest at 60 × (2 + 3) = 300.
    EXPECT_FLOAT_EQ(wheel.localPosition().y, 60 * (2 + 3));
    EXPECT_EQ(st().SwipeScript->get<SwipeScript>()->roomId("1"), "Amatör");
}

}  // namespace
}  // namespace okey::test
