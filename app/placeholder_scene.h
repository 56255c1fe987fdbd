#pragma once

namespace okey {

class Node;

// A quiet login screen shown when no layout is installed: felt, the title, a status line and a
// guest button (whose click says so in the status line) and a name field.
void buildPlaceholderScene(Node& root);

}  // namespace okey
