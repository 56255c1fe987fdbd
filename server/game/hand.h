#pragma once

#include <array>
#include <optional>
#include <vector>

#include "server/game/tiles.h"

namespace okey::server {

enum class MoveError {
    none,
    notYourTurn,
    mustDrawFirst,  // 14 tiles: draw or take before discarding
    alreadyDrew,    // 15 tiles: discard now
    noSuchTile,     // not on his rack
    nothingToTake,  // the seat before him has no discard lying
    pileEmpty,
    takenBack,  // the neighbour's discard he took this turn cannot go straight back down
};

// The tiles of one hand and whose move it is. Seats are 1..4; the play order is the seats in
// play sorted ascending, the first player of the hand starting with fifteen tiles.
class Hand {
  public:
    // `tiles` is a shuffled set of all 106; the indicator is the first tile from the top that is
    // not a fake okey.
    Hand(std::vector<int> seatsInPlay, int firstSeat, std::vector<TileId> tiles);

    TileId indicator() const { return m_indicator; }
    Face okeyFace() const { return m_okeyFace; }
    int turn() const { return m_turn; }
    bool hasDrawn() const { return rack(m_turn).size() == 15; }
    const std::vector<int>& seats() const { return m_seats; }
    bool inPlay(int seat) const;
    const std::vector<TileId>& rack(int seat) const {
        return m_racks.at(static_cast<size_t>(seat));
    }
    // The tiles `seat` has put down and nobody took, oldest first.
    const std::vector<TileId>& discards(int seat) const {
        return m_discards.at(static_cast<size_t>(seat));
    }
    size_t pileCount() const { return m_pile.size(); }
    // The discard the player at `seat` may take: the newest one of the seat before his.
    std::optional<TileId> takeable(int seat) const;
    int nextSeat(int seat) const;
    int previousSeat(int seat) const;
    bool holdsAtDeal(int seat, TileId tile) const;
    // The discard the player to move took from his neighbour this turn, if he took one.
    std::optional<TileId> takenThisTurn() const { return m_taken; }

    MoveError draw(int seat, TileId& drawn);
    MoveError take(int seat, TileId& taken);
    MoveError discard(int seat, TileId tile);
    // Checks only that a declaration comes at the right moment; the hand is judged elsewhere.
    MoveError canDeclare(int seat) const;

  private:
    std::vector<int> m_seats;
    std::array<std::vector<TileId>, 5> m_racks;
    std::array<std::vector<TileId>, 5> m_discards;
    std::array<std::vector<TileId>, 5> m_dealt;
    std::vector<TileId> m_pile;  // top at the back
    TileId m_indicator = 0;
    Face m_okeyFace = 0;
    int m_turn = 0;
    std::optional<TileId> m_taken;
};

}  // namespace okey::server
