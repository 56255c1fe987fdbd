#pragma once

namespace okey::bench {

// The real client, headless against the real server, left on each screen a person sees (the
// login screen, the idle lobby, a table waiting for players, a table while a bot thinks) for
// `repeats` windows of `seconds`: per screen the process's own CPU time over wall time and the
// frames drawn per second, then the resident memory at the full table and the peak of the run.
void printScreenFigures(int repeats, double seconds);

}  // namespace okey::bench
