#pragma once

namespace okey::bench {

// Figures of the client as a program, printed after the timing benchmarks.
void printProcessFigures();

}  // namespace okey::bench
