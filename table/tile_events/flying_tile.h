#pragma once

#include "core/controller/functions_state.h"
#include "platform/scene/label.h"
#include "platform/scene/scene.h"

namespace okey::tile_events {

// A tile that only flies across the table and is then destroyed: made from `TileObj` on
// `PullTweenObj`, belonging to no list and never touched by the pointer.
Node& makeFlyingTile(Scene& scene, const FunctionsState& s, Vec3 localPosition);

// The tile's number text; std::logic_error on a template without one.
Label& tileNumber(Node& tile);

}  // namespace okey::tile_events
