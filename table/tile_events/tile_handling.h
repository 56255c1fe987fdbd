#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/controller/functions_state.h"
#include "platform/json/json.h"
#include "platform/scene/node.h"
#include "platform/tween/tweener.h"
#include "table/tile_state.h"

// What the tile events share: reading ids and seats out of a message, finding a tile by its id
// and freezing a tile that may no longer be touched.
namespace okey::tile_events {

using table::freeze;
using table::kSpotScale;
using table::setBlocksPointer;
using table::setDragEnabled;
using table::setSpotScale;

// A tile id of a message: 1..106, else std::out_of_range (a bad number throws json::JsonError).
int tileIdOf(const json::Value& v);

// The seat a message names for a view: 1..4, else std::out_of_range.
int seatOf(const json::Value& v);

// Whether a seat as the message wrote it is the own seat; never while only watching.
bool isOwnSeat(const FunctionsState& s, std::string_view seatText);

// whosTurn throws on a turn seat it cannot show; a handler calls this first so a bad "t" fails
// before the handler changes the table.
void checkTurnSeat(const FunctionsState& s, const json::Value& msg);

// The tile with this id in a list; `newestFirst` searches from the end. Empty when none.
NodeHandle findTile(const std::vector<NodeHandle>& tiles, int tileId, bool newestFirst = false);

// Takes the tile out of the list, wherever it stands now.
void removeTile(std::vector<NodeHandle>& tiles, const Node& tile);

// After the own draw the neighbour's discard can no longer be taken. One that the player had
// started to drag away from `Put1` (and has not taken) goes back there.
void closeNeighbourDiscard(FunctionsState& s, Tweener& tweener);

}  // namespace okey::tile_events
