#include "core/controller/functions_script.h"

// The own moves with the tiles: draw, take and discard.
namespace okey {

void FunctionsScript::pullTile() {}
void FunctionsScript::getTile(Node& /*tile*/) {}
void FunctionsScript::throwTile(Node& /*tile*/) {}

}  // namespace okey
