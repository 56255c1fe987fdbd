/*
 * Feeds "oyuncu" lists to a joined table and checks where the four views come to rest and what
 * they show. The entry with the own uid decides the outcome: with it the views turn until the own
 * seat is at the bottom, without it the client watches the layout as authored. Later lists are
 * compared with the seating before them, so repeats stay silent and a missing player counts as
 * gone. Positions are read after the sit-down movement has run its 0.6 seconds.
 */
#include <array>

#include "tests/game/table_scene/table_fixture.h"

namespace okey::test {
namespace {

using Seats = TableTest;

// Where the layout draws views 1..4 before anyone sits: bottom, right, top, left.
std::array<Vec2, 4> authored(const FunctionsState& s) {
    // Index v - 1 belongs to view v, so places[0] is the bottom place where the own seat ends up.
    return {s.altP, s.sagP, s.ustP, s.solP};
}

// For view v, place is (v - ownSeat + 4) % 4. With own seat 2, view 1 gets (1 - 2 + 4) % 4 = 3,
// the left place, and view 2 gets 0, the bottom.
struct RotationCase {
    int ownSeat;
    std::array<int, 4> place;  // index into the authored places for views 1..4
};

class SeatRotation : public Seats, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(SeatRotation, OwnSeatMovesToTheBottomAndTheOthersFollowInSeatOrder) {
    const RotationCase c = GetParam();
    atTable();
    const std::array<Vec2, 4> places = authored(st());
    // The next seat round the table, wrapping from 4 to 1, so two seats stay free for the button
    // check below.
    const int other = c.ownSeat % 4 + 1;
    receive(
        players({player(other, "Mehmet", "500", "5"), player(c.ownSeat, "Ayşe", "9001", "77")}));
    run(0.6);
    EXPECT_EQ(st().seat, c.ownSeat);
    for (int v = 1; v <= 4; ++v) {
        // Exactly: discards are placed by comparing the views' y with these places.
        EXPECT_EQ(at(view(v)).x, places[c.place[v - 1]].x) << "view " << v;
        EXPECT_EQ(at(view(v)).y, places[c.place[v - 1]].y) << "view " << v;
        // A free seat offers "Davet" to a seated player; a watcher gets "otur" instead, as the
        // watcher test shows.
        if (!occupied(v)) {
            EXPECT_EQ(seatButton(v), "Davet") << "view " << v;
        }
    }
    EXPECT_EQ(status(), "Yeni Oyun Başlıyor...");
    EXPECT_EQ(plays("Audio/sit"), 1);

    // The same seating again neither sounds nor turns the views.
    receive(
        players({player(other, "Mehmet", "500", "5"), player(c.ownSeat, "Ayşe", "9001", "77")}));
    run(0.6);
    EXPECT_EQ(plays("Audio/sit"), 1);
    // Turning the views a second time would have moved the own seat off the bottom.
    EXPECT_EQ(at(view(c.ownSeat)).y, st().altP.y);
}

// 0 bottom, 1 right, 2 top, 3 left.
INSTANTIATE_TEST_SUITE_P(EachOwnSeat, SeatRotation,
                         ::testing::Values(RotationCase{1, {0, 1, 2, 3}},
                                           RotationCase{2, {3, 0, 1, 2}},
                                           RotationCase{3, {2, 3, 0, 1}},
                                           RotationCase{4, {1, 2, 3, 0}}));

TEST_F(Seats, OwnSeatThreeAmongSeatsOneThreeAndFour) {
    atTable();
    const std::array<Vec2, 4> places = authored(st());
    receive(players({player(1, "Ali", "501", "1"), player(3, "Ayşe", "9001", "77"),
                     player(4, "Veli", "504", "4")}));
    run(0.6);
    EXPECT_EQ(at(view(3)), places[0]);
    EXPECT_EQ(at(view(4)), places[1]);
    EXPECT_EQ(at(view(1)), places[2]);
    EXPECT_EQ(at(view(2)), places[3]);
    EXPECT_FALSE(occupied(2));
    EXPECT_EQ(seatButton(2), "Davet");
    EXPECT_EQ(textOf(view(4).child(1)->handle(), 1), "Veli");
    EXPECT_EQ(view(4).get<StatusScript>()->uniq, "504");
    // Holds the pid of the last entry in the list, here Veli's, whatever the own seat is.
    EXPECT_EQ(st().lastPlayerid, "4");
    EXPECT_EQ(textOf(st().CanakObj, 2), "3.000") << "pot before the hand: stake × players";
}

TEST_F(Seats, WatcherSeesTheAuthoredLayoutAndMaySitAnywhereFree) {
    atTable();
    const std::array<Vec2, 4> places = authored(st());
    receive(players({player(2, "Ali", "501"), player(3, "Veli", "504")}));
    run(0.6);
    EXPECT_EQ(st().seat, 0);
    EXPECT_EQ(status(), "Bu Masada İzleyicisiniz....");
    for (int v = 1; v <= 4; ++v) EXPECT_EQ(at(view(v)), places[v - 1]) << v;
    EXPECT_EQ(seatButton(1), "otur");
    EXPECT_EQ(seatButton(4), "otur");
    EXPECT_TRUE(occupied(2));
    // The sit sound belongs to the own sit-down; seeing others seated plays nothing.
    EXPECT_TRUE(audio.plays().empty());
}

TEST_F(Seats, TwoPlayerTableHidesTheSideSeatsAndFacesTheOpponent) {
    // The steps of atTable() are spelled out because the two-player flag has to be set between
    // started() and the wait that follows it.
    started();
    game->state().dual = true;
    run(1.5);
    goOnline();
    // The own uid must be known before the list arrives, since it picks out the own entry.
    st().ProfileObject->get<StatusScript>()->uniq = "9001";
    st().roomscriptscore = "100";
    receive(R"({"com":"jg"})");
    // Two players use seats 1 and 3, which lie opposite each other, so turning seat 3 to the
    // bottom puts seat 1 at the top.
    receive(players({player(1, "Ali", "501"), player(3, "Ayşe", "9001", "77")}));
    run(0.6);
    EXPECT_FALSE(view(2).active());
    EXPECT_FALSE(view(4).active());
    EXPECT_EQ(at(view(3)), st().altP);
    EXPECT_EQ(at(view(1)), st().ustP);
}

TEST_F(Seats, SittingAloneThenWaitingForOpponents) {
    atTable();
    receive(players({player(2, "Ayşe", "9001", "77")}));
    // The sit-down sequence runs after the status step of the same list.
    EXPECT_EQ(status(), "Yeni Oyun Başlıyor...");
    EXPECT_TRUE(st().StatusObj->active());
    receive(players({player(2, "Ayşe", "9001", "77"), player(3, "Ali", "501")}));
    EXPECT_EQ(status(), "Yeni Oyun Başlıyor...");
    // Departures have no frame of their own here: seat 3 is simply absent from the new list.
    receive(players({player(2, "Ayşe", "9001", "77")}));
    EXPECT_EQ(status(), "Rakip(ler) Bekleniyor...");
    EXPECT_EQ(sideNotice(), "Oyuncu masadan ayrıldı.");
    EXPECT_FALSE(occupied(3));
    // A freed seat has its uid set back to "0", so the old player's uid does not linger on the
    // view.
    EXPECT_EQ(view(3).get<StatusScript>()->uniq, "0");
    // The pot before a hand follows the player count down: 1 × 1.000.
    EXPECT_EQ(textOf(st().CanakObj, 2), "1.000");
    // One sound for three lists: neither the opponent's arrival nor his departure repeats it.
    EXPECT_EQ(plays("Audio/sit"), 1);
}

TEST_F(Seats, OwnEntryUpdatesTheOwnChipsAndSeatsAreCheckedBeforeAnythingChanges) {
    atTable();
    receive(players({player(1, "Ayşe", "9001", "77", "1234567"), player(9, "Kimse", "5")}));
    EXPECT_EQ(st().seat, 1) << "an entry with a seat outside 1..4 is passed over";
    EXPECT_EQ(st().ProfileObject->get<StatusScript>()->chip, "1234567");
    EXPECT_EQ(st().ChipButton->getInChildren<Label>()->text(), "1.234.567");
    // The short form cuts instead of rounding: 1234567 reads 1.234M, where rounding would give
    // 1.235M.
    EXPECT_EQ(textOf(view(1).child(1)->handle(), 2), "1.234M");

    ws->clearSent();
    // Seat 9 above is a number and is skipped, but "x" cannot be read as a seat and gets the whole
    // list refused. The good entry comes first, so a list applied entry by entry would already
    // have changed something.
    receive(players({player(1, "Ayşe", "9001", "77"), R"({"p":"x","name":"B","uid":"3"})"}));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")")) << sent()[0];
    // Still the length of the first list, in which the passed-over entry for seat 9 is counted
    // too.
    EXPECT_EQ(st().playerLen, 2) << "the broken list changed nothing";
    EXPECT_TRUE(occupied(1));
}

TEST_F(Seats, PlayerLocNamesTheViewOfSeatF) {
    atTable();
    for (const char* f : {"1", "2", "3", "4"}) {
        const std::string msg = std::string(R"({"f":")") + f + "\"}";
        const json::Document d = json::Document::parse(msg);
        // Subtracting '0' turns the digit into the seat number that view() expects.
        EXPECT_EQ(game->PlayerLoc(d.root()), view(f[0] - '0').position()) << f;
    }
    // A seat outside 1..4 falls back to view 1 instead of failing.
    const json::Document other = json::Document::parse(R"({"f":"7"})");
    EXPECT_EQ(game->PlayerLoc(other.root()), view(1).position());
}

}  // namespace
}  // namespace okey::test
