#include "table/rack_input/rack_tile.h"

#include <charconv>

#include "core/status_script.h"
#include "platform/scene/canvas_group.h"
#include "table/rack_input/drag_drop.h"
#include "table/rules/tile_face.h"

namespace okey::rack_input {

std::string tileName(int tileId) {
    return std::string(kTileNamePrefix) + std::to_string(tileId) + ")";
}

int tileIdOf(const Node& tile) {
    const StatusScript* record = tile.get<StatusScript>();
    if (!record) return 0;
    const std::string& text = record->uniq;
    int id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc{} || end != text.data() + text.size()) return 0;
    return id >= rules::kFirstTileId && id <= rules::kLastTileId ? id : 0;
}

bool faceShown(const Node& tile) {
    return tile.childCount() > 0 && tile.child(0)->active();
}

void setBlocksRaycasts(Node& tile, bool blocks) {
    if (CanvasGroup* group = tile.get<CanvasGroup>()) group->setBlocksRaycasts(blocks);
}

void setDragEnabled(Node& tile, bool enabled) {
    if (DragDrop* drag = tile.get<DragDrop>()) drag->setEnabled(enabled);
}

}  // namespace okey::rack_input
