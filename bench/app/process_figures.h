#pragma once

namespace okey::bench {

// Figures of the client as a program, printed after the timing benchmarks.
void printProcessFigures();
// Start to first automation answer of the client beside a bare SDL2 program, `repeats` of each.
void printStartFigures(int repeats = 7);

}  // namespace okey::bench
