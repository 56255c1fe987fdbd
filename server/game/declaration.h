#pragma once

#include <vector>

#include "server/game/tiles.h"

namespace okey::server {

enum class FinishKind { none, melds, pairs };

enum class DeclarationVerdict {
    valid,
    notHisRack,   // the tiles named are not exactly the rack the server dealt him
    notFinished,  // his tiles, but not laid out as a finished hand
};

struct DeclarationResult {
    DeclarationVerdict verdict = DeclarationVerdict::notFinished;
    FinishKind kind = FinishKind::none;
};

// A declared hand: the groups as laid out on the rack and the finishing tile "b" put down
// apart. The fourteen tiles other than "b" must be the rest of the fifteen-tile rack; "b" may
// or may not also appear inside a group, since the client reads its drop point as part of a row.
DeclarationResult checkDeclaration(const std::vector<std::vector<TileId>>& groups, TileId finishing,
                                   const std::vector<TileId>& rack, Face okeyFace);

}  // namespace okey::server
