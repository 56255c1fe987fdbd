/*
 * Deals a hand and then guards its moves. A turn is a draw or a take, then a discard, which passes
 * the turn on. Whether the player has drawn is read from his rack holding fifteen tiles, so each
 * move must keep the racks at fourteen or fifteen. A refused move returns its error before
 * anything has changed.
 */
#include "server/game/hand.h"

#include <algorithm>
#include <stdexcept>

namespace okey::server {

Hand::Hand(std::vector<int> seatsInPlay, int firstSeat, std::vector<TileId> tiles)
    : m_seats(std::move(seatsInPlay)), m_turn(firstSeat) {
    // The seat lookups search by bisection and need this order.
    std::sort(m_seats.begin(), m_seats.end());
    if (m_seats.size() < 2 || m_seats.size() > 4 || !inPlay(firstSeat) || tiles.size() != 106) {
        throw std::invalid_argument("a hand needs two to four seats and all 106 tiles");
    }
    auto indicator =
        std::find_if(tiles.rbegin(), tiles.rend(), [](TileId id) { return !isFakeOkey(id); });
    m_indicator = *indicator;
    // A reverse iterator's base lies one past its tile, hence the step by next. Fake okeys above
    // the indicator stay in the pile: with a fake on top and a 7 below, the 7 goes and the fake is
    // dealt first.
    tiles.erase(std::next(indicator).base());
    m_okeyFace = okeyFaceFor(printedFace(m_indicator));
    m_pile = std::move(tiles);
    for (int seat = firstSeat, dealt = 0; dealt < static_cast<int>(m_seats.size());
         seat = nextSeat(seat), ++dealt) {
        auto& rack = m_racks[static_cast<size_t>(seat)];
        // Fifteen tiles count as having drawn, so the first player opens with a discard. Four
        // seats take 15 + 3 * 14 = 57 of the 105 tiles and leave 48.
        const size_t count = seat == firstSeat ? 15 : 14;
        rack.assign(m_pile.end() - static_cast<long>(count), m_pile.end());
        m_pile.resize(m_pile.size() - count);
        m_dealt[static_cast<size_t>(seat)] = rack;
    }
}

bool Hand::inPlay(int seat) const {
    return std::find(m_seats.begin(), m_seats.end(), seat) != m_seats.end();
}

// The first seat above this one, or the lowest when there is none: with seats 1, 3 and 4, seat 3
// leads to 4 and 4 to 1.
int Hand::nextSeat(int seat) const {
    auto it = std::upper_bound(m_seats.begin(), m_seats.end(), seat);
    return it == m_seats.end() ? m_seats.front() : *it;
}

int Hand::previousSeat(int seat) const {
    auto it = std::lower_bound(m_seats.begin(), m_seats.end(), seat);
    return it == m_seats.begin() ? m_seats.back() : *std::prev(it);
}

bool Hand::holdsAtDeal(int seat, TileId tile) const {
    const auto& dealt = m_dealt.at(static_cast<size_t>(seat));
    return std::find(dealt.begin(), dealt.end(), tile) != dealt.end();
}

std::optional<TileId> Hand::takeable(int seat) const {
    const auto& lying = m_discards[static_cast<size_t>(previousSeat(seat))];
    if (lying.empty()) return std::nullopt;
    return lying.back();
}

MoveError Hand::draw(int seat, TileId& drawn) {
    if (seat != m_turn) return MoveError::notYourTurn;
    if (hasDrawn()) return MoveError::alreadyDrew;
    if (m_pile.empty()) return MoveError::pileEmpty;
    drawn = m_pile.back();
    m_pile.pop_back();
    m_racks[static_cast<size_t>(seat)].push_back(drawn);
    return MoveError::none;
}

MoveError Hand::take(int seat, TileId& taken) {
    if (seat != m_turn) return MoveError::notYourTurn;
    if (hasDrawn()) return MoveError::alreadyDrew;
    auto& lying = m_discards[static_cast<size_t>(previousSeat(seat))];
    if (lying.empty()) return MoveError::nothingToTake;
    taken = lying.back();
    lying.pop_back();
    m_racks[static_cast<size_t>(seat)].push_back(taken);
    // Remembered by id so that discard can refuse this very tile; its twin may still go down.
    m_taken = taken;
    return MoveError::none;
}

MoveError Hand::discard(int seat, TileId tile) {
    if (seat != m_turn) return MoveError::notYourTurn;
    if (!hasDrawn()) return MoveError::mustDrawFirst;
    auto& rack = m_racks[static_cast<size_t>(seat)];
    auto it = std::find(rack.begin(), rack.end(), tile);
    if (it == rack.end()) return MoveError::noSuchTile;
    if (m_taken == tile) return MoveError::takenBack;
    rack.erase(it);
    m_discards[static_cast<size_t>(seat)].push_back(tile);
    m_turn = nextSeat(seat);
    // Without this the tile would stay barred in his later turns and be reported as taken by the
    // next player.
    m_taken.reset();
    return MoveError::none;
}

MoveError Hand::canDeclare(int seat) const {
    if (seat != m_turn) return MoveError::notYourTurn;
    if (!hasDrawn()) return MoveError::mustDrawFirst;
    return MoveError::none;
}

}  // namespace okey::server
