#pragma once

#include "core/controller/functions_state.h"
#include "core/controller/scene_access.h"
#include "platform/scene/math.h"
#include "table/rules/seats.h"

// The parts of a seat view, by the child order of the layout's SeatView.
namespace okey::table {

inline constexpr int kEmptySeat = 0;  // its button reads "otur" or "Davet"
inline constexpr int kOccupied = 1;
// Inside the occupied part.
inline constexpr int kAvatar = 0;
inline constexpr int kSeatName = 1;
inline constexpr int kSeatChips = 2;
inline constexpr int kTurnRing = 3;
inline constexpr int kMobileBadge = 4;
inline constexpr int kPairsBadge = 5;

inline NodeHandle occupiedPart(const NodeHandle& view) {
    return scene_access::childOf(view, kOccupied);
}

inline NodeHandle occupiedChild(const NodeHandle& view, int i) {
    return scene_access::childOf(occupiedPart(view), i);
}

// The authored position of a place around the rack, as InitVirel recorded it.
inline Vec2 placePosition(const FunctionsState& s, rules::SeatPlace place) {
    switch (place) {
        case rules::SeatPlace::bottom:
            return s.altP;
        case rules::SeatPlace::right:
            return s.sagP;
        case rules::SeatPlace::top:
            return s.ustP;
        case rules::SeatPlace::left:
            return s.solP;
    }
    return s.altP;
}

}  // namespace okey::table
