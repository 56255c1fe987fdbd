#pragma once

namespace okey::e2e {

// How long an end-to-end test waits for one thing (a frame, a node shown, a server frame, a
// process to start or end) before it gives up. Every wait ends on the event itself, so this only
// bounds a hang: far beyond what any step takes on a machine busy with a parallel build, and
// short of ctest's timeout (600 s), so a hung test still fails with its own message. Waits give
// up at once when the process they wait on has died.
inline constexpr double kPatienceSeconds = 240;

}  // namespace okey::e2e
