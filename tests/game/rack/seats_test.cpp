/*
 * Checks how seats turn into places on the screen and where a discarded tile lands. seatPlace()
 * rotates the four views so that the player's own seat is at the bottom. putLoc() works from the
 * message's two seat texts and a TableView that holds the heights of the rotated views. Seat
 * numbers run from 1 to 4, and an own seat of 0 means that the player is watching.
 */
#include "table/rules/seats.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/format/format_error.h"

namespace okey::rules {
namespace {

using enum SeatPlace;

// Places go bottom, right, top, left, and a view moves (view - own seat) modulo 4 steps along
// them. For own seat 2, view 1 gives -1, which is 3 modulo 4, so it is drawn on the left.
TEST(SeatPlace, OwnSeatAtTheBottomThenRightTopLeft) {
    const struct {
        int ownSeat;
        SeatPlace views[4];
    } cases[] = {
        {0, {bottom, right, top, left}},  // watching: the authored layout
        {1, {bottom, right, top, left}}, {2, {left, bottom, right, top}},
        {3, {top, left, bottom, right}}, {4, {right, top, left, bottom}},
    };
    for (const auto& c : cases) {
        for (int view = 1; view <= 4; ++view) {
            EXPECT_EQ(seatPlace(c.ownSeat, view), c.views[view - 1])
                << "own seat " << c.ownSeat << " view " << view;
        }
    }
    EXPECT_THROW(seatPlace(5, 1), std::out_of_range);
    EXPECT_THROW(seatPlace(-1, 1), std::out_of_range);
    EXPECT_THROW(seatPlace(1, 0), std::out_of_range);
    EXPECT_THROW(seatPlace(1, 5), std::out_of_range);
}

// Hiding goes by view number, not by place: views 2 and 4 disappear even when the rotation draws
// them elsewhere. The view number is checked here as well, so 0 throws.
TEST(SeatPlace, TwoPlayerTablesHideTheSideSeatsWhereverTheyAreDrawn) {
    for (int view = 1; view <= 4; ++view) EXPECT_TRUE(seatViewShown(view, false)) << view;
    EXPECT_TRUE(seatViewShown(1, true));
    EXPECT_FALSE(seatViewShown(2, true));
    EXPECT_TRUE(seatViewShown(3, true));
    EXPECT_FALSE(seatViewShown(4, true));
    // The two players of such a table sit at 1 and 3: each sees the other at the top.
    EXPECT_EQ(seatPlace(1, 3), top);
    EXPECT_EQ(seatPlace(3, 1), top);
    EXPECT_THROW(seatViewShown(0, true), std::out_of_range);
}

// A seat that cannot be read falls back to view 1 without an error, whereas putLoc() throws for
// such text when it needs it.
TEST(PlayerLoc, SeatFromTheMessageAnythingElseIsViewOne) {
    EXPECT_EQ(PlayerLoc("1"), 1);
    EXPECT_EQ(PlayerLoc("2"), 2);
    EXPECT_EQ(PlayerLoc("3"), 3);
    EXPECT_EQ(PlayerLoc("4"), 4);
    for (const char* f : {"0", "5", "", "x", "-1"}) EXPECT_EQ(PlayerLoc(f), 1) << f;
}

// Authored positions: the side seats share their height, as on the table screen.
constexpr float kBottomY = -300, kSideY = 40, kTopY = 260;

// The views' ys once they are turned for the own seat.
TableView seatedAt(int seat, int playerLen) {
    // sagPY and ustPY are the heights that the view heights are compared with. For seat 3, viewY
    // becomes 260, 40, -300, 40.
    TableView table{.seat = seat, .playerLen = playerLen, .sagPY = kSideY, .ustPY = kTopY};
    for (int view = 1; view <= 4; ++view) {
        switch (seatPlace(seat, view)) {
            case bottom:
                table.viewY[view - 1] = kBottomY;
                break;
            case top:
                table.viewY[view - 1] = kTopY;
                break;
            // Right and left fall together here, so a height alone cannot tell them apart. One
            // expected result below depends on that.
            default:
                table.viewY[view - 1] = kSideY;
        }
    }
    return table;
}

// With two players, or when t is the own seat, the spot is Put1. Otherwise the rotated heights
// decide: for seat 3, view 4 is on the right and view 1 at the top, so "4" to "1" gives Put3.
TEST(PutLoc, SeatedPlayerSeesDiscardsBySeatPlaces) {
    const struct {
        const char* name;
        int seat, players;
        const char *f, *t;
        PutSpot spot;
    } cases[] = {
        {"passed to me", 3, 4, "2", "3", PutSpot::Put1},
        {"two players: every discard is passed to me", 1, 2, "3", "1", PutSpot::Put1},
        {"two players, whatever t says", 1, 2, "3", "4", PutSpot::Put1},
        {"right to top lands between them", 1, 4, "2", "3", PutSpot::Put3},
        {"right to top, seat 3 at the bottom", 3, 4, "4", "1", PutSpot::Put3},
        {"top to left", 1, 4, "3", "4", PutSpot::Put4},
        {"three players, right to left past an empty top", 1, 3, "2", "4", PutSpot::Put4},
        {"three players, right to top", 2, 3, "3", "4", PutSpot::Put3},
        // The left view has the right view's height, so a discard from the left to the top
        // also lands between right and top.
        {"left to top, side seats at one height", 1, 4, "4", "3", PutSpot::Put3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(putLoc({c.f, c.t}, seatedAt(c.seat, c.players)), c.spot) << c.name;
    }
}

// Without an own seat the spot depends on t alone. Anything other than 1, 2 or 3 ends at Put4 and
// does not throw, unlike for a seated player.
TEST(PutLoc, WatchingPlayerSeesTheSpotOfTheNextSeat) {
    const TableView watching = seatedAt(0, 4);
    const struct {
        const char* t;
        PutSpot spot;
    } cases[] = {{"1", PutSpot::Put1}, {"2", PutSpot::Put2}, {"3", PutSpot::Put3},
                 {"4", PutSpot::Put4}, {"9", PutSpot::Put4}, {"", PutSpot::Put4}};
    for (const auto& c : cases) EXPECT_EQ(putLoc({"1", c.t}, {watching}), c.spot) << c.t;
}

// A seated player's f and t are used to look up views, so a number outside 1 to 4 is out of range
// and other text fails to parse.
TEST(PutLoc, SeatsThatNameNoViewThrow) {
    const TableView table = seatedAt(1, 4);
    EXPECT_THROW(putLoc({"5", "3"}, table), std::out_of_range);
    EXPECT_THROW(putLoc({"2", "0"}, table), std::out_of_range);
    EXPECT_THROW(putLoc({"2", "x"}, table), fmt::FormatError);
    // Seats that the rule never reads do not matter.
    EXPECT_EQ(putLoc({"x", "x"}, seatedAt(1, 2)), PutSpot::Put1);
    // The check for the own seat comes before f is read, so an unreadable f does no harm here.
    EXPECT_EQ(putLoc({"x", "1"}, table), PutSpot::Put1);
}

}  // namespace
}  // namespace okey::rules
