#pragma once

namespace okey {

class Node;

// A table in full play under `root`: felt, 106 tiles with their numbers (racks, discards, the
// pile), four seat views with name and chips, and a long chat log.
void buildBusyTable(Node& root);

}  // namespace okey
