#include "table/rack_input/drag_drop.h"

#include <algorithm>
#include <cmath>

#include "core/controller/functions_script.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/event_system.h"
#include "platform/scene/scene.h"
#include "platform/tween/tweener.h"
#include "table/rack_input/controller_link.h"
#include "table/rack_input/rack_tile.h"
#include "table/rules/rack_grid.h"

namespace okey {

using namespace rack_input;

namespace {

constexpr double kSlideSeconds = 0.2;
// A drop this far from where the tile was pressed sounds as a tile put down.
constexpr float kSnapSoundDistance = 3;
// A target tile between these heights lies in the top row; anything else counts as the bottom.
constexpr float kTopBandLow = 68.5f;
constexpr float kTopBandHigh = 74.5f;
// How far from its slot a tile may lie and still belong to the run being shifted.
constexpr float kRunRowTolerance = 4;
constexpr float kRunColumnTolerance = 2;

Vec2 localOf(const Node& n) {
    const Vec3 p = n.localPosition();
    return {p.x, p.y};
}

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// After a drop the rack lets the pointer through until the tiles have come to rest, also while
// the game's time stands still.
void blockRack(const NodeHandle& rack, Tweener& tweener, double seconds) {
    if (!rack) return;
    CanvasGroup* group = rack->get<CanvasGroup>();
    if (!group) group = &rack->add<CanvasGroup>();
    group->setBlocksRaycasts(false);
    tweener
        .delayedCall(seconds,
                     [rack] {
                         if (!rack) return;
                         if (CanvasGroup* again = rack->get<CanvasGroup>())
                             again->setBlocksRaycasts(true);
                     })
        .ignoreTimeScale();
}

}  // namespace

FunctionsScript* DragDrop::game() const {
    const ControllerLink* link = node() ? ControllerLink::of(*node()) : nullptr;
    return link ? link->game() : nullptr;
}

Tweener* DragDrop::tweener() const {
    const ControllerLink* link = node() ? ControllerLink::of(*node()) : nullptr;
    return link ? link->tweener() : nullptr;
}

void DragDrop::onPointerEnter(PointerEvent& e) {
    Node& tile = *node();
    if (m_followsPointer || tile.name() != kPulledTileName || !game()) return;
    Scene* scene = tile.scene();
    if (!scene) return;
    // The click count of this event belongs to the press on the pile: a quick double press there
    // must not discard the tile it brought.
    press(e, false);
    beginDrag();
    startPos = game()->PullNull2();
    m_followsPointer = true;
    m_releasesSeen = scene->events().releaseCount();
}

void DragDrop::update(float /*dt*/) {
    if (!m_followsPointer) return;
    Node& tile = *node();
    Scene* scene = tile.scene();
    // The server may have discarded the drawn tile for the player meanwhile.
    if (tile.name() != kPulledTileName || !scene) {
        m_followsPointer = false;
        return;
    }
    const EventSystem& events = scene->events();
    if (events.releaseCount() != m_releasesSeen) {
        m_followsPointer = false;
        const PointerEvent released = events.lastRelease();
        tile.setPosition({released.position.x, released.position.y, 0});
        drop(released);
        return;
    }
    const Vec2 at = events.pointerPosition();
    tile.setPosition({at.x, at.y, 0});
}

void DragDrop::onPointerDown(PointerEvent& e) {
    // A drawn tile that follows the pointer is moved by the frame step alone.
    if (m_followsPointer) return;
    press(e, true);
}

void DragDrop::onBeginDrag(PointerEvent& /*e*/) {
    if (m_followsPointer) return;
    beginDrag();
}

void DragDrop::onDrag(PointerEvent& e) {
    if (m_followsPointer) return;
    node()->setPosition({e.position.x - ortalaPos.x, e.position.y - ortalaPos.y, 0});
}

void DragDrop::onEndDrag(PointerEvent& e) {
    if (m_followsPointer) return;
    drop(e);
}

void DragDrop::press(PointerEvent& e, bool tapsCount) {
    Node& tile = *node();
    startPos = localOf(tile);
    tile.setAsLastSibling();
    if (tile.name() == kPulledTileName) {
        ortalaPos = {};
    } else {
        const Vec3 p = tile.position();
        ortalaPos = {e.position.x - p.x, e.position.y - p.y};
    }
    if (!tapsCount) return;
    // A double tap discards; never the okey (its face element is hidden), never a tile that lies
    // on another player's discard spot.
    if (nameHas(tile, kDiscardMark) || !faceShown(tile)) return;
    FunctionsScript* g = game();
    Scene* scene = tile.scene();
    if (!g || !scene) return;
    if (e.clickCount >= 2) {
        g->throwTile(tile);
        e.clickCount = 0;
        return;
    }
    for (const Touch& touch : scene->events().touches())
        if (touch.tapCount == 2) g->throwTile(tile);
}

void DragDrop::beginDrag() {
    Node& tile = *node();
    setBlocksPointer(tile, false);
    FunctionsScript* g = game();
    if (!g || !tile.parent() || !nameHas(*tile.parent(), kOwnDiscardSpot)) return;
    FunctionsState& s = g->state();
    const NodeHandle self = tile.handle();
    const bool onRack =
        std::find(s.tilesObjArr.begin(), s.tilesObjArr.end(), self) != s.tilesObjArr.end();
    if (onRack) tile.setParent(s.istakaObj.get(), false);
}

void DragDrop::drop(const PointerEvent& e) {
    land(e.currentRaycast.get(),
         std::abs(node()->localPosition().x - startPos.x) > kSnapSoundDistance);
}

void DragDrop::keyMove(Node* target) {
    Node& tile = *node();
    FunctionsScript* g = game();
    if (!g) return;
    m_followsPointer = false;
    // A tile still on its way (a discard flying in, a slide along the rack) gets there first: a
    // key moves it from where it comes to rest, and no motion of before pulls it off its slot.
    if (Tweener* tw = tweener()) tw->killAll(tile, true);
    // As a press would: the way back, and the tile above the others while it moves.
    startPos = tile.name() == kPulledTileName ? g->PullNull2() : localOf(tile);
    tile.setAsLastSibling();
    beginDrag();
    land(target, target != nullptr);
}

void DragDrop::land(Node* under, bool travelled) {
    Node& tile = *node();
    setBlocksPointer(tile, true);
    FunctionsScript* g = game();
    Tweener* tw = tweener();
    if (!g || !tw) return;
    FunctionsState& s = g->state();
    blockRack(s.istakaObj, *tw, kRackBlockSeconds);
    if (travelled) g->tileSnap();

    const NodeHandle self = tile.handle();
    const bool taken = nameHas(tile, kDiscardMark);
    const bool rackTile = under && startsWith(under->name(), kTileNamePrefix) &&
                          under->name() != tile.name() && !nameHas(*under, kDiscardMark) &&
                          under->parent() == s.istakaObj.get();
    const bool ownSpot = under && (nameHas(*under, kOwnDiscardSpot) ||
                                   (under->parent() && nameHas(*under->parent(), kOwnDiscardSpot)));
    if (!under) {
        slide(tile, startPos);
    } else if (nameHas(*under, kDropTargetMark)) {
        slide(tile, localOf(*under));
        tile.setLocalScale({1, 1, 1});
        if (taken) g->getTile(tile);
    } else if (rackTile) {
        tile.setLocalScale({1, 1, 1});
        breakflow = 0;
        const float y = under->localPosition().y;
        const float row = y > kTopBandLow && y < kTopBandHigh ? rules::top : rules::bottom;
        if (under->localPosition().x > tile.localPosition().x)
            swipeR(row, *under);
        else
            swipeL(row, *under);
        if (taken && self) g->getTile(tile);
    } else if (ownSpot) {
        g->throwTile(tile);
    } else if (nameHas(*under, kIndicatorMark) || nameHas(*under, kPileMark)) {
        // The hand is read with the tile still where it was dropped.
        g->CheckForhand(tileIdOf(tile));
        if (self) slide(tile, startPos);
    } else {
        slide(tile, startPos);
    }
    if (self && tile.name() == kPulledTileName) tile.setName(tileName(tileIdOf(tile)));
}

void DragDrop::swipeR(float y, Node& target) {
    shift(+1, y, target);
}

void DragDrop::swipeL(float y, Node& target) {
    shift(-1, y, target);
}

void DragDrop::shift(int direction, float y, Node& target) {
    FunctionsScript* g = game();
    Tweener* tw = tweener();
    if (!g || !tw) return;
    std::vector<NodeHandle>& rack = g->state().tilesObjArr;
    std::erase_if(rack, [](const NodeHandle& h) { return !h; });
    std::stable_sort(rack.begin(), rack.end(),
                     [direction](const NodeHandle& a, const NodeHandle& b) {
                         return direction > 0 ? a->localPosition().x < b->localPosition().x
                                              : a->localPosition().x > b->localPosition().x;
                     });

    const float end = direction > 0 ? rules::right : rules::left;
    const float step = rules::tspace * static_cast<float>(direction);
    float a = target.localPosition().x;
    set_Ar.clear();
    for (const NodeHandle& h : rack) {
        // The dropped tile still lies where it was let go; it is what the room is made for.
        if (h.get() == node()) continue;
        const Vec3 p = h->localPosition();
        if (std::abs(p.y - y) < kRunRowTolerance && std::abs(p.x - a) < kRunColumnTolerance &&
            p.x != end) {
            set_Ar.push_back(h);
            a += step;
        } else if (p.x == a && p.y == y && p.x == end) {
            // The run reaches the end of the row: no room on this side.
            set_Ar.clear();
            break;
        }
    }

    if (!set_Ar.empty()) {
        slide(*node(), localOf(*set_Ar.front().get()));
        for (const NodeHandle& h : set_Ar)
            tw->localMoveX(*h.get(), h->localPosition().x + step, kSlideSeconds).ease(Ease::Linear);
        return;
    }
    if (breakflow < 2) {
        ++breakflow;
        shift(-direction, y, target);
        return;
    }
    // Both sides are closed: the target makes way to the same column of the other row.
    const Vec2 at = localOf(target);
    float otherRow = 0;
    if (at.y == rules::top)
        otherRow = rules::bottom;
    else if (at.y == rules::bottom)
        otherRow = rules::top;
    else
        return;
    slide(*node(), at);
    slide(target, {at.x, otherRow});
}

void DragDrop::slide(Node& tile, Vec2 to) {
    if (Tweener* tw = tweener())
        tw->localMove(tile, {to.x, to.y, 0}, kSlideSeconds).ease(Ease::Linear);
}

}  // namespace okey
