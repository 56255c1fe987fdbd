#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/status_script.h"
#include "platform/format/integer_parse.h"
#include "platform/scene/canvas_group.h"
#include "platform/tween/tweener.h"
#include "table/arrange/rack_tiles.h"
#include "table/rules/arrangement.h"

namespace okey {

namespace {

// The live tiles of the rack in list order, with their chips.
struct RackInOrder {
    std::vector<Node*> tiles;
    std::vector<std::string> chips;
};

RackInOrder rackInOrder(const std::vector<NodeHandle>& list) {
    RackInOrder rack;
    for (const NodeHandle& tile : list) {
        if (!tile) continue;
        rack.tiles.push_back(tile.get());
        rack.chips.push_back(statusScriptOf(*tile.get()).chip);
    }
    return rack;
}

// The runs arrangement's list for a face, by the same bounds that choose its row; none above 52.
std::vector<NodeHandle>* colourList(FunctionsState& s, int face) {
    if (face < 14) return &s.col_red;
    if (face < 27) return &s.col_bla;
    if (face < 40) return &s.col_blu;
    if (face <= 52) return &s.col_yel;
    return nullptr;
}

// A slide still running on a tile (the deal's, a refused move's) would otherwise carry on after
// the arrangement's shorter one and leave the tile off its new slot: it ends where it was going,
// with whatever it does on arrival, before the rack is read.
void finishRunningSlides(Tweener& tweener, const std::vector<NodeHandle>& list) {
    const std::vector<NodeHandle> tiles = list;  // an arrival may change the list
    for (const NodeHandle& tile : tiles) {
        if (tile) tweener.killAll(*tile.get(), true);
    }
}

}  // namespace

void FunctionsScript::seriDiz() {
    FunctionsState& s = m_state;
    finishRunningSlides(m_services.tweener, s.tilesObjArr);
    const RackInOrder rack = rackInOrder(s.tilesObjArr);
    // The whole layout is worked out first, so a chip that is no number moves no tile.
    const std::vector<std::optional<Vec2>> slots = rules::seriDiz(rack.chips);

    for (auto* list : {&s.col_red, &s.col_bla, &s.col_blu, &s.col_yel}) list->clear();
    for (std::size_t i = 0; i < rack.tiles.size(); ++i) {
        Node& tile = *rack.tiles[i];
        if (auto* list = colourList(s, fmt::parseInt32(rack.chips[i])))
            list->push_back(tile.handle());
        if (CanvasGroup* group = tile.get<CanvasGroup>()) group->setBlocksRaycasts(true);
        if (const std::optional<Vec2>& slot = slots[i])
            m_services.tweener.localMove(tile, {slot->x, slot->y, 0}, table::kArrangeSeconds);
    }
}

void FunctionsScript::ciftDiz() {
    finishRunningSlides(m_services.tweener, m_state.tilesObjArr);
    const RackInOrder rack = rackInOrder(m_state.tilesObjArr);
    const std::vector<Vec2> slots = rules::ciftDiz(rack.chips);
    for (std::size_t i = 0; i < rack.tiles.size(); ++i) {
        m_services.tweener.localMove(*rack.tiles[i], {slots[i].x, slots[i].y, 0},
                                     table::kArrangeSeconds);
    }
}

}  // namespace okey
