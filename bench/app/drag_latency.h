#pragma once

namespace okey::bench {

// The real client dragging a rack tile at a table of the real server, through its automation
// channel: the time from a pointer move to the answer of the frame that shows the tile at its new
// place. Prints the median and the 99th percentile.
void printDragLatency();

}  // namespace okey::bench
