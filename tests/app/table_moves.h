#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/app/table_client.h"

// A player's moves at the table, made with the pointer as a person makes them, and the reading
// of their outcome from the screen.
namespace okey::testing {

// "Dizim (k)": the drop target of a slot no rack tile lies in.
std::optional<std::string> freeSlot(const std::vector<RackTile>& rack);

// Presses the pile; the drawn tile follows the pointer, which then lets go over a free slot.
// True once the rack holds the drawn tile among fifteen.
bool drawFromPile(TableClient& client);
// The path of the discard the left neighbour passed, while one lies to be taken.
std::optional<std::string> neighbourDiscard(TableClient& client);
// Drags the neighbour's discard onto a free slot; true once the rack holds fifteen.
bool takeNeighbourDiscard(TableClient& client, const std::string& path);
// Drags the tile onto the own discard spot; true once it has left the rack and the turn has
// passed on.
bool discard(TableClient& client, int tileId);
// A tile that may go: not `keep` (the tile just taken), and not the okey.
std::optional<int> tileToDiscard(const std::vector<RackTile>& rack, int keep);
// The runs button under the rack; true once the tiles have come to rest.
bool arrangeRuns(TableClient& client);

// One whole turn with a draw (or, when `take` and a discard lies, the neighbour's discard) and a
// discard; `took` tells which. False when a step did not come about.
bool playTurn(TableClient& client, bool take, bool* took = nullptr);

// The end of a hand as the screen shows it: the small rack, with the finished hand if there is
// one (empty when the pile ran out).
bool handShown(TableClient& client);

}  // namespace okey::testing
