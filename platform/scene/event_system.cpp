/*
 * Turns pointer positions, wheel steps, text and keys into calls on the handler components of the
 * scene tree. A pointer position is first hit-tested; the node found, or its nearest ancestor with
 * a fitting handler, gets the event. One shared event record carries press, drag and click data
 * from the press through the moves to the release, so later steps depend on what earlier ones
 * stored. Targets are held as handles because a handler may destroy nodes. Failures thrown by
 * handlers are collected while an input is processed and raised at its end, after the state has
 * been updated.
 */
#include "platform/scene/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/canvas_group.h"
#include "platform/scene/graphic.h"
#include "platform/scene/input_field.h"
#include "platform/scene/rect_mask.h"
#include "platform/scene/selectable.h"

namespace okey {

namespace {

float distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

template <class H>
bool hasHandler(const Node& n) {
    for (auto& c : n.components())
        if (c->enabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// The search includes `from` itself, and one of the listed types is enough, so a drag target may
// implement only DragHandler. A null start gives null, so callers can pass an empty hit.
template <class... H>
Node* nearestHandler(Node* from) {
    for (Node* n = from; n; n = n->parent())
        if ((hasHandler<H>(*n) || ...)) return n;
    return nullptr;
}

// Runs `f` on every enabled handler of type H on the node. By index, and re-checked, because a
// handler may add components or destroy the node. What a handler throws goes to `failures`, and
// the event carries on to the next handler.
template <class H, class F>
void execute(CallbackFailures& failures, const NodeHandle& target, F f, bool evenDisabled = false) {
    // The handle is read once, so a handler that changes the event's own pointerPress or
    // pointerDrag does not redirect the rest of the loop.
    Node* n = target.get();
    if (!n) return;
    for (size_t i = 0; i < n->components().size() && !n->isDestroyed(); ++i) {
        Component* c = n->components()[i].get();
        if (!c->enabled() && !evenDisabled) continue;
        if (auto* h = dynamic_cast<H*>(c)) failures.run([&] { f(*h); });
    }
}

bool isRaycastTarget(const Node& n) {
    for (auto& c : n.components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get());
            g && g->enabled() && g->raycastTarget())
            return true;
    return false;
}

bool blocksRaycasts(const Node& n) {
    for (auto& c : n.components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            g && g->enabled() && !g->blocksRaycasts())
            return false;
    return true;
}

// The point is brought into the node's local space. A transform without an inverse, such as a
// scale of zero, contains no point.
bool inside(const Node& n, const Affine2& world, Vec2 at) {
    return world.invertible() && n.rect().contains(world.inverse().apply(at));
}

// Draw order is pre-order with later siblings on top, so the topmost hit is found by visiting
// children last to first before the node itself.
Node* hitNode(Node& n, const Affine2& parentWorld, Vec2 at) {
    // Returning here leaves out the whole subtree, so a group that lets rays through covers its
    // descendants without a walk up from each of them.
    if (!n.active() || n.isDestroyed() || !blocksRaycasts(n)) return nullptr;
    const Affine2 world = n.localTransform().then(parentWorld);
    // Only a clipping node limits its children: elsewhere a child lying outside its parent's rect
    // can still be hit.
    if (clipsChildren(n) && !inside(n, world, at)) return nullptr;
    const auto& kids = n.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Node* h = hitNode(**it, world, at)) return h;
    return isRaycastTarget(n) && inside(n, world, at) ? &n : nullptr;
}

// Refuses only when an enabled SelectHandler is also a Selectable that is not interactable.
// pointerDown then selects nothing, so the earlier selection still ends.
bool canSelect(const Node& n) {
    for (auto& c : n.components()) {
        if (!c->enabled() || !dynamic_cast<SelectHandler*>(c.get())) continue;
        if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && !s->isInteractable())
            return false;
    }
    return true;
}

}  // namespace

Node* EventSystem::hitTest(Vec2 at) const {
    return hitNode(m_root, Affine2{}, at);
}

void EventSystem::moveTo(Vec2 at) {
    // Needs the old position, so it comes before the assignment: going from (10, 10) to (13, 14)
    // gives a delta of (3, 4).
    m_event.delta = {at.x - m_event.position.x, at.y - m_event.position.y};
    m_event.position = at;
    m_pointerKnown = true;
    Node* hit = hitTest(at);
    m_event.hit = NodeHandle(hit);
    m_event.currentRaycast = m_event.hit;
    m_event.used = false;
    updateHover(hit);
}

// Compares the old and new chains from the hit node up to the root; nodes in both hear nothing.
// Moving from one button to its sibling in a panel sends an exit to the first and an enter to the
// second, and none to the panel.
void EventSystem::updateHover(Node* hit) {
    std::vector<NodeHandle> chain;
    for (Node* n = hit; n; n = n->parent()) chain.push_back(n->handle());
    auto contains = [](const std::vector<NodeHandle>& v, const NodeHandle& h) {
        return std::find(v.begin(), v.end(), h) != v.end();
    };
    const auto old = std::move(m_hovered);
    // Stored before any handler runs, so a hover update started from a handler compares against
    // the current chain.
    m_hovered = chain;
    m_event.pointerEnter = NodeHandle(hit);
    for (auto& h : old)
        if (h && !contains(chain, h))
            execute<PointerExitHandler>(
                m_failures, h, [this](PointerExitHandler& x) { x.onPointerExit(m_event); });
    for (auto& h : chain)
        if (h && !contains(old, h))
            execute<PointerEnterHandler>(
                m_failures, h, [this](PointerEnterHandler& x) { x.onPointerEnter(m_event); });
}

// Repeats the hit test at the last known position, for a scene that changed under a still pointer.
// Until a first position has arrived there is nothing to test.
void EventSystem::refreshHover() {
    if (!m_pointerKnown) return;
    Node* hit = hitTest(m_event.position);
    m_event.hit = NodeHandle(hit);
    m_event.currentRaycast = m_event.hit;
    updateHover(hit);
    m_failures.rethrowKept();
}

void EventSystem::pointerDown(Vec2 at, double timeSeconds) {
    // A second press without a release ends the first one where the pointer last was. It uses
    // release() rather than pointerUp(), so a kept failure is not raised before the new press is
    // handled.
    if (m_pressed) release(m_event.position);
    moveTo(at);
    Node* hit = m_event.hit.get();
    m_event.pressPosition = at;
    m_event.dragging = false;

    Node* selectable = nearestHandler<SelectHandler>(hit);
    select(selectable && canSelect(*selectable) ? selectable : nullptr);
    hit = m_event.hit.get();  // a deselected field's listeners may have destroyed it

    Node* press = nearestHandler<PointerDownHandler>(hit);
    if (!press) press = nearestHandler<PointerClickHandler>(hit);
    // Compared before the lines below overwrite the previous press's time, node and position. A
    // press on another node, or on none, starts again at 1.
    const bool repeat = press && m_lastPress.get() == press &&
                        timeSeconds - m_event.clickTime < kMultiClickSeconds &&
                        distance(at, m_lastPressPosition) <= kMultiClickDistance;
    m_event.clickCount = repeat ? m_event.clickCount + 1 : 1;
    m_event.clickTime = timeSeconds;
    // Unlike clickCount, this ignores which node was pressed, so quick taps on empty space or on
    // different nodes close together still add up.
    const bool quickTap = m_tapCount > 0 && timeSeconds - m_lastTapTime < kMultiClickSeconds &&
                          distance(at, m_lastPressPosition) <= kMultiClickDistance;
    m_tapCount = quickTap ? m_tapCount + 1 : 1;
    m_lastTapTime = timeSeconds;
    m_lastPress = NodeHandle(press);
    m_lastPressPosition = at;

    m_event.pointerPress = NodeHandle(press);
    m_event.pointerDrag =
        NodeHandle(nearestHandler<BeginDragHandler, DragHandler, EndDragHandler>(hit));
    m_eligibleForClick = true;
    m_pressed = true;
    execute<PointerDownHandler>(m_failures, m_event.pointerPress,
                                [this](PointerDownHandler& h) { h.onPointerDown(m_event); });
    m_failures.rethrowKept();
}

void EventSystem::pointerMove(Vec2 at) {
    moveTo(at);
    if (m_pressed) drag(at);
    m_failures.rethrowKept();
}

void EventSystem::drag(Vec2 at) {
    // Without a drag handler under the press no drag begins, and the press stays eligible for a
    // click however far the pointer moves. The distance is a straight line from the press: an
    // offset of (3, 4) counts as 5.
    if (!m_event.dragging && m_event.pointerDrag &&
        distance(at, m_event.pressPosition) >= kDragThreshold) {
        m_event.dragging = true;
        m_eligibleForClick = false;
        execute<BeginDragHandler>(m_failures, m_event.pointerDrag,
                                  [this](BeginDragHandler& h) { h.onBeginDrag(m_event); });
        // The press now belongs to the drag: a button inside a scroll view lets go.
        if (m_event.pointerPress && !(m_event.pointerPress == m_event.pointerDrag)) {
            const NodeHandle press = m_event.pointerPress;
            execute<PointerUpHandler>(m_failures, press,
                                      [this](PointerUpHandler& h) { h.onPointerUp(m_event); });
            // Emptied so that release() sends this node no second onPointerUp.
            m_event.pointerPress = {};
        }
    }
    if (m_event.dragging)
        execute<DragHandler>(m_failures, m_event.pointerDrag,
                             [this](DragHandler& h) { h.onDrag(m_event); });
}

void EventSystem::pointerUp(Vec2 at) {
    release(at);
    m_failures.rethrowKept();
}

void EventSystem::release(Vec2 at) {
    moveTo(at);
    if (!m_pressed) return;
    // Cleared before the handlers run, so a press started from one of them does not release this
    // one again.
    m_pressed = false;
    ++m_releaseCount;
    // Copied while the press, drag target and dragging flag are still set; they are reset at the
    // end.
    m_lastRelease = m_event;
    const NodeHandle press = m_event.pointerPress;
    execute<PointerUpHandler>(m_failures, press,
                              [this](PointerUpHandler& h) { h.onPointerUp(m_event); });
    const NodeHandle click(nearestHandler<PointerClickHandler>(m_event.hit.get()));
    // The node that took the press must also be the nearest click handler under the release.
    // Testing `press` first keeps two empty handles from counting as a match.
    if (m_eligibleForClick && press && press == click)
        execute<PointerClickHandler>(m_failures, click,
                                     [this](PointerClickHandler& h) { h.onPointerClick(m_event); });
    if (m_event.dragging) {
        // Through the handle: an up or click handler may have destroyed the node under the pointer.
        const NodeHandle drop(nearestHandler<DropHandler>(m_event.hit.get()));
        // The drop target hears first, so onEndDrag can already see what the drop did.
        execute<DropHandler>(m_failures, drop, [this](DropHandler& h) { h.onDrop(m_event); });
        execute<EndDragHandler>(m_failures, m_event.pointerDrag,
                                [this](EndDragHandler& h) { h.onEndDrag(m_event); });
    }
    m_event.dragging = false;
    m_event.pointerPress = {};
    m_event.pointerDrag = {};
    m_eligibleForClick = false;
}

void EventSystem::wheel(Vec2 at, float dy) {
    moveTo(at);
    m_event.scrollDelta = {0, dy};
    const NodeHandle target(nearestHandler<ScrollHandler>(m_event.hit.get()));
    execute<ScrollHandler>(m_failures, target, [this](ScrollHandler& h) { h.onScroll(m_event); });
    // Reset so that later pointer events do not carry an old scroll amount.
    m_event.scrollDelta = {};
    m_failures.rethrowKept();
}

std::vector<Touch> EventSystem::touches() const {
    if (!m_pressed) return {};
    return {Touch{m_event.position, m_tapCount}};
}

void EventSystem::setSelectedElement(Node* node) {
    select(node);
    m_failures.rethrowKept();
}

void EventSystem::select(Node* node) {
    const NodeHandle next(node);
    if (next == m_selected) return;
    const NodeHandle previous = m_selected;
    // Set before onDeselect runs, so a listener that selects something else replaces `next`; the
    // check below then skips onSelect for a node that is no longer selected.
    m_selected = next;
    // A field disabled while focused still hears that it lost the focus, so its edit ends.
    execute<SelectHandler>(
        m_failures, previous, [](SelectHandler& h) { h.onDeselect(); }, true);
    if (m_selected == next)
        execute<SelectHandler>(m_failures, next, [](SelectHandler& h) { h.onSelect(); });
}

InputField* EventSystem::focusedInput() const {
    Node* n = m_selected.get();
    if (!n) return nullptr;
    auto* f = n->get<InputField>();
    return f && f->isFocused() && f->isActiveAndEnabled() ? f : nullptr;
}

void EventSystem::textInput(const std::string& utf8) {
    if (auto* f = focusedInput()) m_failures.run([&] { f->insertText(utf8); });
    m_failures.rethrowKept();
}

void EventSystem::key(Key k, KeyModifiers modifiers, bool repeat) {
    // Tab is used up here whether or not a field has the focus, and does not reach onKey.
    if (k == Key::Tab) {
        m_failures.run([&] { moveFocus(modifiers.shift); });
        m_failures.rethrowKept();
        return;
    }
    // Looked up before the field handles the key, so a key that ends the editing still counts as
    // the field's. If handleKey throws, `used` stays false and Back or F11 still passes on.
    InputField* field = focusedInput();
    bool used = false;
    if (field) m_failures.run([&] { used = field->handleKey(k); });
    // Letters typed into a field come as keys too: they must not play a tile.
    const bool passes = !field || (!used && (k == Key::Back || k == Key::F11));
    if (passes) m_failures.run([&] { onKey.invoke(KeyPress{k, modifiers, repeat}); });
    m_failures.rethrowKept();
}

namespace {

// Collects in pre-order, which sets the Tab order. An inactive node hides its whole subtree, while
// a field that is not interactable is left out but its children are still visited.
void collectFields(Node& n, std::vector<InputField*>& out) {
    if (!n.active()) return;
    if (auto* f = n.get<InputField>(); f && f->isInteractable()) out.push_back(f);
    for (const auto& child : n.children()) collectFields(*child, out);
}

}  // namespace

void EventSystem::moveFocus(bool backwards) {
    std::vector<InputField*> fields;
    collectFields(m_root, fields);
    if (fields.empty()) return;
    InputField* now = focusedInput();
    const auto at = std::find(fields.begin(), fields.end(), now);
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(fields.size());
    std::ptrdiff_t next = 0;
    // With no listed field focused, Tab starts at the first and Shift+Tab at the last. Otherwise
    // it wraps, adding n - 1 to step back without going negative: of 3 fields, back from 0 is (0 +
    // 2) % 3 = 2, and forward from 2 is 0.
    if (at == fields.end())
        next = backwards ? n - 1 : 0;
    else
        next = ((at - fields.begin()) + (backwards ? n - 1 : 1)) % n;
    fields[static_cast<std::size_t>(next)]->focus();
}

}  // namespace okey
