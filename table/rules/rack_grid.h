#pragma once

#include "platform/scene/math.h"

// The rack's slot grid: two rows of fourteen columns. A tile's local position on the rack is the
// only record of where it lies, and several rules compare positions exactly, so tiles are only
// ever moved to these values. All of them are exact in single precision.
namespace okey::rules {

inline constexpr float left = -514.0f;   // x of column 0
inline constexpr float right = 500.0f;   // x of column 13
inline constexpr float top = 71.5f;      // y of the top row
inline constexpr float bottom = -45.5f;  // y of the bottom row
inline constexpr float tspace = 78.0f;   // distance between columns
inline constexpr int kRackColumns = 14;

// The small read-only rack that shows hands at the end of a hand: half size.
inline constexpr float mini_sol = -192.0f;  // x of its column 0
inline constexpr float mini_sag = 192.0f;
inline constexpr float mini_ust = 46.0f;   // y of its top row
inline constexpr float mini_alt = -15.0f;  // y of its bottom row
inline constexpr float mini_tspace = 39.0f;

// x of column k; columns past 13 lie off the rack and only arise from an overfull row.
constexpr float slotX(int column) {
    return left + tspace * static_cast<float>(column);
}

constexpr Vec2 topSlot(int column) {
    return {slotX(column), top};
}
constexpr Vec2 bottomSlot(int column) {
    return {slotX(column), bottom};
}

}  // namespace okey::rules
