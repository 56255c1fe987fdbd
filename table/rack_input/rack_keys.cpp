/*
 * Plays the rack from the keyboard: one tile is chosen, and keys walk the choice, move the tile,
 * discard it, draw, or take the last discard. Tile moves end in DragDrop::keyMove, so a key passes
 * the same checks and rollbacks as a drop. A draw takes two steps, since handle() only asks for
 * the tile and frame() lays it down once it is in tilesObjArr. The choice outlives the tile's stay
 * on the rack, so it is looked up in tilesObjArr again before it is used.
 */
#include "table/rack_input/rack_keys.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/controller/node_bindings.h"
#include "core/controller/scene_access.h"
#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/scene.h"
#include "table/rack_input/drag_drop.h"
#include "table/rack_input/rack_tile.h"
#include "table/rules/rack_grid.h"

namespace okey {

using namespace scene_access;
using namespace rack_input;

namespace {

constexpr int kRunsButton = 0;
constexpr int kPairsButton = 1;

Vec2 localOf(const Node& n) {
    const Vec3 p = n.localPosition();
    return {p.x, p.y};
}

// Exact equality, so a tile still sliding between the rows counts as bottom until it has arrived.
bool inTopRow(const Node& tile) {
    return tile.localPosition().y == rules::top;
}

// The rack's tiles in reading order: the top row, then the bottom one, each from the left.
std::vector<Node*> readingOrder(const std::vector<NodeHandle>& rack) {
    std::vector<Node*> tiles;
    // A drawn tile keeps kPulledTileName until its first drop renames it; before that it has no
    // place in the reading order.
    for (const NodeHandle& h : rack)
        if (h && h->name() != kPulledTileName) tiles.push_back(h.get());
    std::stable_sort(tiles.begin(), tiles.end(), [](const Node* a, const Node* b) {
        if (inTopRow(*a) != inTopRow(*b)) return inTopRow(*a);
        return a->localPosition().x < b->localPosition().x;
    });
    return tiles;
}

bool listed(const std::vector<NodeHandle>& list, const Node* n) {
    return std::any_of(list.begin(), list.end(), [n](const NodeHandle& h) { return h.get() == n; });
}

}  // namespace

RackKeys::RackKeys(FunctionsScript& game, Scene& scene) : m_game(game) {
    m_mark = bindNode(scene.root(), "RackFocus", "VIREL/*RackFocus", Needs::Image).handle();
}

bool RackKeys::atTable() const {
    const FunctionsState& s = m_game.state();
    return shows(s.VIREL) && !shows(s.LOBBYSCREEN) && !shows(s.LOGINSCREEN);
}

// True means the key belongs to the table, even if it changed nothing, as with an arrow on an
// empty rack.
bool RackKeys::handle(const KeyPress& key) {
    if (!atTable()) return false;
    // A held arrow walks on; a held action key acts once, as one press of the pointer does.
    const bool arrow =
        key.key == Key::Left || key.key == Key::Right || key.key == Key::Up || key.key == Key::Down;
    if (key.repeat && !arrow) return false;
    FunctionsState& s = m_game.state();
    const bool shift = key.modifiers.shift;
    switch (key.key) {
        case Key::Left:
        case Key::Right: {
            const int step = key.key == Key::Left ? -1 : 1;
            if (shift)
                moveChosen(step, false);
            else
                chooseAlong(step);
            return true;
        }
        case Key::Up:
        case Key::Down:
            if (shift)
                moveChosen(0, true);
            else
                chooseOtherRow();
            return true;
        case Key::Space:
            // pullTile() sends only while ial is set, so frame() waits for a tile just when one
            // was asked for.
            m_drawByKey = s.ial;
            m_game.pullTile();
            return true;
        case Key::A:
            take();
            return true;
        case Key::Return:
        case Key::KeypadEnter:
        case Key::Delete:
            dropChosenOn(s.Put2.get());
            return true;
        case Key::G:
            dropChosenOn(s.GostergeObj.get());
            return true;
        case Key::S:
            pressButton(childOf(s.dizObj, kRunsButton));
            return true;
        case Key::C:
            pressButton(childOf(s.dizObj, kPairsButton));
            return true;
        case Key::T:
            pressButton(s.ButtonChatPanel);
            return true;
        default:
            return false;
    }
}

void RackKeys::frame() {
    FunctionsState& s = m_game.state();
    // keyMove(nullptr) also ends the tile's following of the pointer and renames it, so the same
    // tile is not found here twice.
    if (m_drawByKey) {
        for (const NodeHandle& h : s.tilesObjArr) {
            if (!h || h->name() != kPulledTileName) continue;
            m_drawByKey = false;
            // Let go over nothing, a drawn tile goes to the rack's first free slot.
            if (DragDrop* drag = h->get<DragDrop>()) drag->keyMove(nullptr);
            m_chosen = h;
            break;
        }
        // With both flags off the player can neither draw nor discard, as after throwTile(). The
        // wait ends here, or a later draw by pointer would be laid down as if by key.
        if (!s.ial && !s.iat) m_drawByKey = false;
    }
    placeMark();
}

void RackKeys::placeMark() {
    const FunctionsState& s = m_game.state();
    Node* mark = m_mark.get();
    if (!mark) return;
    Node* tile = m_chosen.get();
    // A discarded tile still exists as a node but has left tilesObjArr, so a live handle alone is
    // not enough to show the mark.
    const bool follows = tile && atTable() && listed(s.tilesObjArr, tile);
    if (!follows) {
        if (mark->active()) mark->setActive(false);
        return;
    }
    const Vec3 at = tile->position();
    if (mark->position() != at) mark->setPosition(at);
    if (!mark->active()) mark->setActive(true);
}

void RackKeys::choose(Node* tile) {
    m_chosen = tile ? tile->handle() : NodeHandle();
    placeMark();
}

void RackKeys::chooseAlong(int step) {
    const std::vector<Node*> tiles = readingOrder(m_game.state().tilesObjArr);
    if (tiles.empty()) return;
    const auto at = std::find(tiles.begin(), tiles.end(), m_chosen.get());
    // With no valid choice, Right starts at the first tile and Left at the last.
    if (at == tiles.end()) {
        choose(step > 0 ? tiles.front() : tiles.back());
        return;
    }
    const auto n = static_cast<std::ptrdiff_t>(tiles.size());
    // Adding n keeps the remainder from going negative: with 14 tiles, Left from index 0 gives (0
    // - 1 + 14) % 14 = 13, the last tile.
    const std::ptrdiff_t i = ((at - tiles.begin()) + step + n) % n;
    choose(tiles[static_cast<std::size_t>(i)]);
}

void RackKeys::chooseOtherRow() {
    const std::vector<Node*> tiles = readingOrder(m_game.state().tilesObjArr);
    Node* now = m_chosen.get();
    if (!now || std::find(tiles.begin(), tiles.end(), now) == tiles.end()) {
        if (!tiles.empty()) choose(tiles.front());
        return;
    }
    Node* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Node* t : tiles) {
        if (inTopRow(*t) == inTopRow(*now)) continue;
        const float d = std::abs(t->localPosition().x - now->localPosition().x);
        // Strictly less, so of two tiles equally far away the left one wins, as it comes first in
        // reading order. If the other row is empty the choice stays.
        if (d < best) {
            best = d;
            nearest = t;
        }
    }
    if (nearest) choose(nearest);
}

// The coordinates must match exactly: a slot that lies even slightly off the rack_grid.h positions
// is not found, and the move does nothing.
Node* RackKeys::slotAt(float x, float y) const {
    for (const auto& child : m_game.state().istakaObj->children())
        if (nameHas(*child, kDropTargetMark) && localOf(*child) == Vec2{x, y}) return child.get();
    return nullptr;
}

Node* RackKeys::rackTileAt(float x, float y) const {
    for (const NodeHandle& h : m_game.state().tilesObjArr)
        if (h && h.get() != m_chosen.get() && localOf(*h.get()) == Vec2{x, y}) return h.get();
    return nullptr;
}

// One column along the row, or the same column of the other row: over the tile lying there (which
// makes room as under the finger) or the empty slot.
void RackKeys::moveChosen(int columns, bool otherRow) {
    Node* tile = m_chosen.get();
    if (!tile || !listed(m_game.state().tilesObjArr, tile)) return;
    const Vec2 at = localOf(*tile);
    // A tile sliding between rows is refused here. One sliding along its row passes, but its x
    // lies off the grid, so no target is found below.
    if (at.y != rules::top && at.y != rules::bottom) return;
    const float x = at.x + rules::tspace * static_cast<float>(columns);
    const float y = otherRow ? (at.y == rules::top ? rules::bottom : rules::top) : at.y;
    // Moves stop at the ends of the row, whereas chooseAlong() wraps around.
    if (x < rules::left || x > rules::right) return;
    // The tile is looked up before the slot, because an occupied slot is still a child of the rack
    // and would put two tiles in one place. Over a tile, land() makes room: moving right from
    // column 3 onto a run at 4 and 5, with 6 free, sends the run to 5 and 6 and the chosen tile to
    // 4. In a change of row both x are equal, so the run is first tried to the left.
    Node* target = rackTileAt(x, y);
    if (!target) target = slotAt(x, y);
    if (target) dropChosenOn(target);
}

void RackKeys::dropChosenOn(Node* target) {
    Node* tile = m_chosen.get();
    // A null target must stop here, since keyMove() reads null as a drop over nothing.
    if (!tile || !target || !listed(m_game.state().tilesObjArr, tile)) return;
    if (DragDrop* drag = tile->get<DragDrop>(); drag && drag->isActiveAndEnabled())
        drag->keyMove(target);
}

// The discard passed to the player, the one the pointer could drag, onto the rack's first free
// slot.
void RackKeys::take() {
    FunctionsState& s = m_game.state();
    if (s.endTilesArr.empty()) return;
    Node* discard = s.endTilesArr.back().get();
    if (!discard || !nameHas(*discard, kDiscardMark)) return;
    DragDrop* drag = discard->get<DragDrop>();
    const CanvasGroup* group = discard->get<CanvasGroup>();
    // The same two locks that stop the pointer: throwTile() disables the drag, and getTile() stops
    // the discard beneath from blocking raycasts.
    if (!drag || !drag->isActiveAndEnabled() || (group && !group->blocksRaycasts())) return;
    const Vec2 free = m_game.PullNull2();
    // land() takes a discard only when it is dropped on a slot or a rack tile, so the free
    // position has to be turned into its slot node.
    Node* slot = slotAt(free.x, free.y);
    if (!slot) return;
    const NodeHandle taken = discard->handle();
    drag->keyMove(slot);
    // getTile() moves the handle from endTilesArr to tilesObjArr, so being listed there shows that
    // the take went through.
    if (taken && listed(s.tilesObjArr, taken.get())) choose(taken.get());
}

// A hidden button cannot be pressed by key either.
void RackKeys::pressButton(const NodeHandle& button) {
    if (!shows(button)) return;
    if (Button* b = button->get<Button>()) b->press();
}

}  // namespace okey
