#pragma once

#include <cstdint>

namespace okey {

// One counter for everything drawn: every setter that can change a picture bumps it, and the
// renderer skips a frame when it is unchanged since the last one it drew. A plain integer is
// enough because the whole scene lives on the UI thread.
namespace detail {
inline std::uint64_t g_sceneRevision = 1;
inline std::uint64_t g_decorationRevision = 1;
}  // namespace detail
inline void markSceneChanged() {
    ++detail::g_sceneRevision;
}
inline std::uint64_t sceneRevision() {
    return detail::g_sceneRevision;
}
// Changes seen only in decoration (a subtree marked decorative: lights drifting on the cloth)
// count apart, so the frame loop may draw them at a lower rate than the game's own motion.
inline void markDecorationChanged() {
    ++detail::g_decorationRevision;
}
inline std::uint64_t decorationRevision() {
    return detail::g_decorationRevision;
}

}  // namespace okey
