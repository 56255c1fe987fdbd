/*
 * Makes tile nodes from the layout's template and paints them. setUpTiles has to give the template
 * its drag behaviour before makeMiniTile runs, because that method switches the behaviour off on
 * its copy without checking that it is there. Painting reads the okey, the indicator and the
 * colours from the shared state, so a tile shows what the state held when it was painted.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/label.h"
#include "table/rack_input/controller_link.h"
#include "table/rack_input/drag_drop.h"
#include "table/rules/free_slot.h"
#include "table/rules/middle_pile.h"
#include "table/rules/tile_face.h"
#include "table/rules/tile_paint.h"
#include "table/rules/tile_snap.h"
#include "table/tile_state.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr float kMiniTileScale = 0.5f;

// A tile's number is its first text; its face element is child 0.
Label& numberOf(Node& tile) {
    Label* number = tile.getInChildren<Label>();
    if (!number) throw std::logic_error("tile " + tile.name() + " has no number text");
    return *number;
}

}  // namespace

void FunctionsScript::setUpTiles() {
    // On the template, so that every copy carries it, tiles that only fly across included.
    if (const NodeHandle& tmpl = m_state.TileObj; tmpl && !tmpl->get<DragDrop>())
        tmpl->add<DragDrop>();
    // The drag behaviour finds the controller on the scene's root.
    Node& root = m_services.scene.root();
    // A repeated call points the existing link at this controller instead of adding a second one.
    if (ControllerLink* link = root.get<ControllerLink>())
        link->point(*this, m_services.tweener, m_lifetime);
    else
        root.add<ControllerLink>(*this, m_services.tweener, m_lifetime);
}

Node& FunctionsScript::makeTile(int tileId, Node& parent, Vec3 localPosition) {
    const NodeHandle& tmpl = m_state.TileObj;
    if (!tmpl) throw std::logic_error("the layout has no tile template TileObj");
    const int face = rules::faceOf(tileId);  // refuses ids outside 1..106 before anything is made
    Node& tile = m_services.scene.instantiate(*tmpl.get(), parent);
    tile.setActive(true);
    tile.setName(table::tileName(tileId));
    tile.setLocalPosition(localPosition);
    StatusScript& record = statusScriptOf(tile);
    // The record is filled before painting, because tilecolornum may replace this chip. The id is
    // kept as text, the form in which findTile compares it.
    record.uniq = std::to_string(tileId);
    record.chip = std::to_string(face);
    tilecolornum(tile, face);
    return tile;
}

Node& FunctionsScript::makeMiniTile(int tileId, Vec2 localPosition) {
    const NodeHandle& rack = m_state.istakaMiniObj;
    if (!rack) throw std::logic_error("the layout has no small rack istakaMiniObj");
    Node& tile = makeTile(tileId, *rack.get(), {localPosition.x, localPosition.y, 0});
    // Replaces the whole scale that the copy took from the template.
    tile.setLocalScale({kMiniTileScale, kMiniTileScale, 1});
    // A shown hand is only looked at: its tiles let the pointer through and do not move.
    if (CanvasGroup* group = tile.get<CanvasGroup>()) group->setBlocksRaycasts(false);
    tile.get<DragDrop>()->setEnabled(false);
    return tile;
}

void FunctionsScript::tilecolornum(Node& tile, int face) {
    const FunctionsState& s = m_state;
    // Without an indicator label the default look goes into the rules.
    rules::IndicatorLook indicator;
    if (Label* shown = labelIn(s.GostergeObj)) indicator = {shown->text(), shown->color()};
    const rules::TilePaint paint = rules::tilecolornum(face, s.okey, indicator, s.colours);
    Label& number = numberOf(tile);
    number.setText(paint.text);
    number.setColor(paint.colour);
    if (tile.childCount() > 0) tile.child(0)->setActive(paint.faceShown);
    // The chip is overwritten only when the paint brings one; otherwise the record keeps what it
    // had.
    if (paint.chip) statusScriptOf(tile).chip = std::to_string(*paint.chip);
    // Replaces the name that makeTile gave, which is why makeTile names the tile before it paints.
    if (paint.invalidFace) tile.setName(std::string(rules::kInvalidFaceTileName));
}

std::uint8_t FunctionsScript::tileCount() const {
    return rules::tileCount(m_state.playerLen);
}

Vec2 FunctionsScript::PullNull2() const {
    std::vector<Vec2> positions;
    positions.reserve(m_state.tilesObjArr.size());
    for (const NodeHandle& tile : m_state.tilesObjArr) {
        // Empty handles take up no place, so only tiles that exist are passed on as occupied
        // positions.
        if (!tile) continue;
        const Vec3 p = tile->localPosition();
        positions.push_back({p.x, p.y});
    }
    return rules::PullNull2(positions);
}

void FunctionsScript::tileSnap() {
    // The clip depends on the second of the current minute, so snaps within the same second ask
    // for the same sound.
    m_services.audio.play(rules::tileSnapClip(m_services.wallClock.secondOfMinute()));
}

}  // namespace okey
