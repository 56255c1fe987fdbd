/*
 * Plays scripted moves on hands dealt from seeded or unshuffled decks and checks the racks, the
 * pile, the turn and the MoveError that comes back. The player who starts holds 15 tiles and
 * counts as having drawn, so his first move is a discard. After that a turn is one draw or take
 * followed by one discard, which passes the turn on. The fixed seeds matter, since some steps rely
 * on which tile lies at the front of a rack.
 */
#include "server/game/hand.h"

#include <gtest/gtest.h>

#include "server/game/shuffle.h"

namespace okey::server {
namespace {

TEST(Hand, DealsFifteenToTheFirstAndLeavesThePile) {
    struct Case {
        std::vector<int> seats;
        size_t pile;
    };
    // The pile is 106 less the indicator, 14 for each seat and one more for the starter: with two
    // seats 106 - 1 - 28 - 1 = 76. The starter is the second seat listed, so a deal that favoured
    // the lowest seat would fail.
    for (const auto& c : {Case{{1, 3}, 76}, Case{{1, 2, 4}, 62}, Case{{1, 2, 3, 4}, 48}}) {
        TileShuffler shuffler(7);
        Hand hand(c.seats, c.seats[1], shuffler.shuffled());
        EXPECT_EQ(hand.pileCount(), c.pile);
        EXPECT_FALSE(isFakeOkey(hand.indicator()));
        EXPECT_EQ(hand.turn(), c.seats[1]);
        size_t tiles = hand.pileCount() + 1;
        for (int seat : c.seats) {
            EXPECT_EQ(hand.rack(seat).size(), seat == c.seats[1] ? 15u : 14u);
            tiles += hand.rack(seat).size();
        }
        EXPECT_EQ(tiles, 106u);
    }
}

TEST(Hand, SameSeedSameDeal) {
    Hand a({1, 2}, 1, TileShuffler(99).shuffled());
    Hand b({1, 2}, 1, TileShuffler(99).shuffled());
    EXPECT_EQ(a.rack(1), b.rack(1));
    EXPECT_EQ(a.indicator(), b.indicator());
}

TEST(Hand, IndicatorSkipsFakeOkeysOnTop) {
    auto tiles = allTiles();  // 105 and 106 at the top (back)
    Hand hand({1, 2}, 1, tiles);
    // Ids 53 to 104 repeat 1 to 52, so 104 has the face 52, yellow 13. The okey is the next number
    // of that colour, and after 13 it wraps to 40, yellow 1, not to 53.
    EXPECT_EQ(hand.indicator(), 104);
    EXPECT_EQ(hand.okeyFace(), 40);  // after yellow 13 comes yellow 1
}

TEST(Hand, TurnsGoByIncreasingSeat) {
    Hand dual({1, 3}, 1, TileShuffler(1).shuffled());
    EXPECT_EQ(dual.nextSeat(1), 3);
    EXPECT_EQ(dual.nextSeat(3), 1);
    EXPECT_EQ(dual.previousSeat(1), 3);
    Hand three({1, 2, 4}, 4, TileShuffler(1).shuffled());
    EXPECT_EQ(three.nextSeat(4), 1);
    EXPECT_EQ(three.previousSeat(1), 4);
    EXPECT_EQ(three.nextSeat(2), 4);
}

TEST(Hand, MovesAreCheckedAgainstTurnAndRack) {
    Hand hand({1, 2, 3}, 1, TileShuffler(3).shuffled());
    TileId tile = 0;
    EXPECT_EQ(hand.draw(1, tile), MoveError::alreadyDrew) << "the first player only discards";
    EXPECT_EQ(hand.draw(2, tile), MoveError::notYourTurn);
    const TileId held = hand.rack(1).front();
    // Each id occurs once in the deck, so a tile on seat 2's rack cannot also be on seat 1's.
    const TileId notHeld = hand.rack(2).front();
    EXPECT_EQ(hand.discard(1, notHeld), MoveError::noSuchTile);
    EXPECT_EQ(hand.discard(1, held), MoveError::none);
    EXPECT_EQ(hand.turn(), 2);
    EXPECT_EQ(hand.discard(2, hand.rack(2).front()), MoveError::mustDrawFirst);
    EXPECT_EQ(hand.takeable(2), held);
    EXPECT_EQ(hand.take(2, tile), MoveError::none);
    EXPECT_EQ(tile, held);
    EXPECT_EQ(hand.take(2, tile), MoveError::alreadyDrew);
    // The front tile must not be the one just taken, or the answer would be takenBack.
    EXPECT_EQ(hand.discard(2, hand.rack(2).front()), MoveError::none);
    // Seat 3 may take only seat 2's discard, and nothing lies there once it is taken.
    EXPECT_EQ(hand.take(3, tile), MoveError::none);
    EXPECT_EQ(hand.discard(3, hand.rack(3).front()), MoveError::none);
    EXPECT_EQ(hand.take(1, tile), MoveError::none);
    EXPECT_EQ(hand.draw(1, tile), MoveError::alreadyDrew);
    EXPECT_EQ(hand.rack(1).size(), 15u);
}

TEST(Hand, TheDiscardTakenStaysOnTheRackForThatTurn) {
    Hand hand({1, 2}, 1, TileShuffler(3).shuffled());
    TileId tile = 0;
    const TileId passed = hand.rack(1).front();
    ASSERT_EQ(hand.discard(1, passed), MoveError::none);
    ASSERT_EQ(hand.take(2, tile), MoveError::none);
    EXPECT_EQ(hand.takenThisTurn(), passed);
    EXPECT_EQ(hand.discard(2, passed), MoveError::takenBack);
    EXPECT_EQ(hand.rack(2).size(), 15u) << "refused: nothing moved";
    EXPECT_EQ(hand.turn(), 2);
    ASSERT_EQ(hand.discard(2, hand.rack(2).front()), MoveError::none);
    EXPECT_EQ(hand.takenThisTurn(), std::nullopt);
    // A tile drawn from the pile may go straight down, and the taken one a turn later.
    ASSERT_EQ(hand.draw(1, tile), MoveError::none);
    EXPECT_EQ(hand.discard(1, tile), MoveError::none);
    ASSERT_EQ(hand.draw(2, tile), MoveError::none);
    // The ban ended with seat 2's previous discard, so the same tile that was refused above may go
    // now.
    EXPECT_EQ(hand.discard(2, passed), MoveError::none);
}

}  // namespace
}  // namespace okey::server
