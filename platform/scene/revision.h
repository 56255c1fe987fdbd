#pragma once

#include <cstdint>

namespace okey {

// One counter for everything drawn: every setter that can change a picture bumps it, and the
// renderer skips a frame when it is unchanged since the last one it drew. A plain integer is
// enough because the whole scene lives on the UI thread.
namespace detail {
inline std::uint64_t g_sceneRevision = 1;
}
inline void markSceneChanged() {
    ++detail::g_sceneRevision;
}
inline std::uint64_t sceneRevision() {
    return detail::g_sceneRevision;
}

}  // namespace okey
