/*
 * Drives an endless vertical wheel of room items inside a scroll view. Each scroll change runs
 * positionChanged, which moves items that left one end to the other, scales and fades them by
 * distance from the middle line, and notes the selected one. The end of a drag snaps the content
 * to a whole item, and snapEnded then reports the room if it is a new one. indexSelector and
 * FastindexSelector turn the wheel from code without that report. All moves share one tween
 * handle, and setUp must run first.
 */
#include "lobby/swipe_script.h"

#include <cmath>
#include <stdexcept>

#include "platform/format/integer_parse.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/label.h"
#include "platform/scene/scroll_view.h"
#include "platform/scene/vertical_layout.h"
#include "platform/tween/tweener.h"

namespace okey {

namespace {

constexpr double kSnapSeconds = 0.2;
constexpr double kSelectSeconds = 0.5;
constexpr double kFastSelectSeconds = 0.4;
// Scale lost per item of distance from the selection line; above this scale an item is chosen.
constexpr float kShrinkPerItem = 0.15f;
// An item passes this while 0.15 * d is below 0.08, so within about 0.53 items of the line.
constexpr float kSelectedScale = 0.92f;
// Items slide left as they move away from the line, so the column reads as a wheel.
constexpr float kCentreX = 115;
constexpr float kSlidePerItem = 30;
// The rooms sit this many items past the wheel's starting point.
constexpr int kRoomOffset = 3;

// Items are placed relative to the content, which itself scrolls; going through world space gives
// their height in the fixed view.
float viewY(const Node& view, const Node& item) {
    const Vec3 world = item.position();
    return view.worldToLocal({world.x, world.y}).y;
}

}  // namespace

void SwipeScript::setUp(Tweener& tweener, std::function<void(int room)> onRoomChosen) {
    m_tweener = &tweener;
    m_onRoomChosen = std::move(onRoomChosen);
    m_scroller = node()->get<ScrollView>();
    // The order taken here numbers the rooms for good: positionChanged reorders the siblings, but
    // not this list.
    items.clear();
    if (Node* c = content()) {
        for (const auto& child : c->children()) items.push_back(child->handle());
    }
    _childCount = static_cast<int>(items.size());
    // Half the wheel's height, the distance from the line at which an item changes ends. Six items
    // of height 100 would give 300, with a wrap of 600.
    _center = static_cast<float>(_childCount * _height / 2);
    if (!m_scroller) return;
    // The wheel has no ends: its content must be free to move past the view's edges.
    m_scroller->setClamped(false);
    m_scroller->onValueChanged.addListener([this](Vec2) { positionChanged(); });
}

Node* SwipeScript::content() const {
    return m_scroller ? m_scroller->content() : nullptr;
}

void SwipeScript::freeItems() {
    Node* c = content();
    if (!c) return;
    // A layout left on would arrange the items itself and undo the positions the wheel gives them.
    if (auto* layout = c->get<VerticalLayout>()) layout->setEnabled(false);
}

void SwipeScript::onPointerDown(PointerEvent&) {
    // The end of the last drag switched inertia off for its snap, so a new touch has to bring it
    // back.
    if (m_scroller) m_scroller->setInertia(true);
    freeItems();
}

void SwipeScript::positionChanged() {
    Node* c = content();
    if (!c || !m_scroller) return;
    const Node& view = *m_scroller->node();
    const float wrap = static_cast<float>(_childCount * _height);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        Node* item = items[static_cast<std::size_t>(i)].get();
        if (!item) continue;
        float y = viewY(view, *item);
        // Once per crossing in the wheel's turn; a jump of the content by more than the whole
        // wheel (set by code at once) needs a few.
        for (int turns = 0; wrap > 0 && turns < 4 && (y > _center || y < -_center); ++turns) {
            freeItems();
            const Vec3 p = item->localPosition();
            // With a half height of 300 and a wrap of 600, an item at 320 goes to -280.
            _newAnchoredPosition = {p.x, y > _center ? p.y - wrap : p.y + wrap};
            item->setLocalPosition({p.x, _newAnchoredPosition.y, p.z});
            if (c->childCount() > 0) {
                if (y > _center)
                    c->child(c->childCount() - 1)->setAsFirstSibling();
                else
                    c->child(0)->setAsLastSibling();
            }
            // Measured again, so that the loop can end and the scale below is worked out from the
            // new place.
            y = viewY(view, *item);
        }
        // Distance from the line in items. At d = 1 the scale is 0.85, x is 115 - 30 = 85 and the
        // opacity of an unselected item is 0.85 - (0.9 - 0.85) = 0.8.
        const float d = std::abs(std::floor(y) + tolerans) / static_cast<float>(_height);
        const float s = 1 - kShrinkPerItem * d;
        // When no item is close enough to the line, the earlier selection stays.
        if (s > kSelectedScale) selected = i;
        if (auto* group = item->get<CanvasGroup>())
            group->setAlpha(i == selected ? 1 : s - (0.9f - s));
        item->setLocalScale({s, s, s});
        const Vec3 p = item->localPosition();
        item->setLocalPosition({kCentreX - kSlidePerItem * d, p.y, p.z});
    }
}

void SwipeScript::onEndDrag(PointerEvent&) {
    Node* c = content();
    if (!c || !m_tweener) return;
    const float y = c->localPosition().y;
    startMove();
    // fmod keeps the sign of y, so the snap goes towards zero: with height 100, 250 goes to 200
    // and -250 to -200.
    m_move = m_tweener->localMoveY(*c, y - std::fmod(y, static_cast<float>(_height)), kSnapSeconds)
                 .onComplete([this] { snapEnded(); })
                 .handle();
    // Inertia would go on moving the content against the snap.
    if (m_scroller) m_scroller->setInertia(false);
}

void SwipeScript::snapEnded() {
    // The line's item after the snap, not the one of the drag's last frame.
    positionChanged();
    // positionChanged selects by zero-based index, so item 2 is room 3.
    const int room = selected + 1;
    selected = room;
    // A drag that ends on the room reported last makes no new call.
    if (room != lastselected) {
        lastselected = room;
        if (m_onRoomChosen) m_onRoomChosen(room);
    }
}

void SwipeScript::startMove() {
    m_move.kill();
    // A fast turn hides the content while it runs; one cut short here could otherwise leave it
    // hidden.
    if (Node* c = content()) c->setActive(true);
    freeItems();
}

void SwipeScript::indexSelector(int room) {
    Node* c = content();
    if (!c || !m_tweener) return;
    startMove();
    // With height 100, room 2 moves the content to 100 * (2 + 3) = 500.
    m_move =
        m_tweener
            ->localMoveY(*c, static_cast<float>(_height * (room + kRoomOffset)), kSelectSeconds)
            .handle();
}

void SwipeScript::FastindexSelector(int room) {
    Node* c = content();
    if (!c || !m_tweener) return;
    startMove();
    // The content is hidden during the move, so the rooms in between do not flash past; the handle
    // is tested in case the node has gone.
    const NodeHandle shown = c->handle();
    m_move =
        m_tweener
            ->localMoveY(*c, static_cast<float>(_height * (room + kRoomOffset)), kFastSelectSeconds)
            .onStart([shown] {
                if (shown) shown->setActive(false);
            })
            .onComplete([shown] {
                if (shown) shown->setActive(true);
            })
            .handle();
}

std::string SwipeScript::roomId(const std::string& index) const {
    const int i = fmt::parseInt32(index);
    // This index counts from 0, unlike the room numbers: "0" is the first item. An item whose node
    // is gone throws as well.
    if (i < 0 || i >= static_cast<int>(items.size()) || !items[static_cast<std::size_t>(i)])
        throw std::out_of_range("the carousel has no item " + index);
    return roomNameOf(*items[static_cast<std::size_t>(i)].get());
}

std::string roomNameOf(const Node& item) {
    // The item's own label wins over a child called "Name"; with neither, the name is empty.
    if (const auto* own = item.get<Label>()) return own->text();
    if (const Node* name = item.findPath("Name")) {
        if (const auto* label = name->get<Label>()) return label->text();
    }
    return {};
}

}  // namespace okey
