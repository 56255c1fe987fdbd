/*
 * Small operations on a single tile node that the rest of the table shares; switching a component
 * the tile lacks does nothing.
 */
#include "table/tile_state.h"

#include "platform/scene/canvas_group.h"
#include "table/rack_input/drag_drop.h"

namespace okey::table {

std::string tileName(int tileId) {
    return "Tile(" + std::to_string(tileId) + ")";
}

bool faceShown(const Node& tile) {
    // A tile without children counts as one whose face is hidden.
    return tile.childCount() > 0 && tile.child(0)->active();
}

void setDragEnabled(Node& tile, bool enabled) {
    if (DragDrop* drag = tile.get<DragDrop>()) drag->setEnabled(enabled);
}

void setBlocksPointer(Node& tile, bool blocks) {
    if (CanvasGroup* group = tile.get<CanvasGroup>()) group->setBlocksRaycasts(blocks);
}

void freeze(Node& tile) {
    setBlocksPointer(tile, false);
    setDragEnabled(tile, false);
}

void setSpotScale(Node& tile) {
    // Only x and y shrink; the tile keeps its own z scale.
    tile.setLocalScale({kSpotScale, kSpotScale, tile.localScale().z});
}

}  // namespace okey::table
