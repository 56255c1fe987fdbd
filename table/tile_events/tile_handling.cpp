/*
 * Shared steps for the handlers of tile messages: they read ids and seats and throw on values out
 * of range, find tiles by the id text in their StatusScript, and close the neighbour's discard.
 * The three readers leave the table untouched, so a handler that runs them first can fail before
 * it changes anything.
 */
#include "table/tile_events/tile_handling.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/status_script.h"
#include "platform/format/integer_parse.h"
#include "table/rules/seats.h"
#include "table/rules/tile_face.h"

namespace okey::tile_events {

namespace {

constexpr double kBackToPut1Seconds = 0.3;

}  // namespace

int tileIdOf(const json::Value& v) {
    const int id = v.toInt();
    // Called for its range check alone, which throws on an id outside 1..106; the face itself is
    // dropped.
    rules::faceOf(id);
    return id;
}

int seatOf(const json::Value& v) {
    const int seat = v.toInt();
    if (seat < 1 || seat > rules::kSeats) throw std::out_of_range("seat " + std::to_string(seat));
    return seat;
}

bool isOwnSeat(const FunctionsState& s, std::string_view seatText) {
    // Texts are compared, not numbers: for seat 3 only "3" matches, "03" does not.
    return s.seat != 0 && seatText == std::to_string(s.seat);
}

void checkTurnSeat(const FunctionsState& s, const json::Value& msg) {
    const std::string t = msg.text("t");
    // The same test by which whosTurn decides that a turn counts, so both accept and refuse the
    // same messages.
    if (t.empty() || s.playerLen <= 1) return;
    const std::uint8_t seat = fmt::parseByte(t);
    if (seat < 1 || seat > rules::kSeats) throw std::out_of_range("turn of seat " + t);
}

NodeHandle findTile(const std::vector<NodeHandle>& tiles, int tileId, bool newestFirst) {
    const std::string id = std::to_string(tileId);
    auto matches = [&id](const NodeHandle& tile) {
        const StatusScript* record = tile ? tile->get<StatusScript>() : nullptr;
        return record && record->uniq == id;
    };
    if (newestFirst) {
        const auto it = std::find_if(tiles.rbegin(), tiles.rend(), matches);
        return it == tiles.rend() ? NodeHandle() : *it;
    }
    const auto it = std::find_if(tiles.begin(), tiles.end(), matches);
    return it == tiles.end() ? NodeHandle() : *it;
}

void removeTile(std::vector<NodeHandle>& tiles, const Node& tile) {
    const auto it = std::find_if(tiles.begin(), tiles.end(),
                                 [&tile](const NodeHandle& h) { return h.get() == &tile; });
    if (it != tiles.end()) tiles.erase(it);
}

void closeNeighbourDiscard(FunctionsState& s, Tweener& tweener) {
    if (s.endTilesArr.empty()) return;
    Node* last = s.endTilesArr.back().get();
    if (!last) return;
    // Done before the returns below, so the pointer passes through the discard even when it stays
    // where it is.
    setBlocksPointer(*last, false);
    const Node* put1 = s.Put1.get();
    if (s.lastgetTile != 0) return;
    // The rack and the spots share the table's x origin, so the two xs compare directly.
    if (std::lround(last->localPosition().x) == std::lround(put1->localPosition().x)) return;
    // Frozen before it moves, so that the player cannot grab it again in flight.
    freeze(*last);
    tweener.move(*last, put1->position(), kBackToPut1Seconds);
}

}  // namespace okey::tile_events
