#pragma once

#include <optional>
#include <vector>

#include "server/game/declaration.h"

namespace okey::server {

struct Arrangement {
    std::vector<std::vector<TileId>> groups;
    FinishKind kind = FinishKind::none;
};

struct Finish {
    Arrangement arrangement;
    TileId finishing = 0;
};

// Which tile of a fifteen-tile rack to put down so that the other fourteen are finished, laid
// out as runs and sets or as seven pairs. Prefers finishing with an okey (it pays double) and
// pairs over melds.
std::optional<Finish> findFinish(const std::vector<TileId>& rack, Face okeyFace);

}  // namespace okey::server
