#pragma once

#include <optional>
#include <vector>

#include "server/game/solver.h"

namespace okey::server {

// The bot's choices, as pure functions of what a player at the seat may know: his rack, the
// okey and the discard he may take.
namespace bot {

// How much a tile helps the rest of the rack: neighbours of its colour, the same number in
// other colours, and its twin.
int usefulness(TileId tile, const std::vector<TileId>& rack, Face okeyFace);

// Take the neighbour's discard when it finishes the hand, is an okey, or joins a meld.
bool shouldTake(const std::vector<TileId>& rack, TileId discard, Face okeyFace);

// The least useful tile of a fifteen-tile rack; never an okey, nor `kept` (the discard just
// taken from the neighbour, which may not go straight back).
TileId chooseDiscard(const std::vector<TileId>& rack, Face okeyFace,
                     std::optional<TileId> kept = std::nullopt);

}  // namespace bot
}  // namespace okey::server
