#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/scene/pointer_events.h"
#include "platform/tween/tween_handle.h"

namespace okey {

class ScrollView;
class Tweener;

// The endless room carousel. It sits beside the scroll view whose content holds one item per
// room, in room order. Items that leave one end of the content come back at the other; each
// item shrinks, fades and slides left with its distance from the selection line. A drag ends
// with a snap onto a whole item, and the room that lands on the line is asked for.
//
// The geometry the layout follows: the selection line runs at view-local y = −tolerans, and the
// items sit one height apart so that a content y that is a multiple of the height puts an item on
// the line, and a content y of height × (room + 3) puts that room there.
class SwipeScript : public Component, public PointerDownHandler, public EndDragHandler {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<SwipeScript>(*this);
    }

    // Takes the scroll view on this node and its content's children as the items; `tweener` must
    // outlive the carousel. `onRoomChosen` hears the room a drag settles on, when it is new.
    void setUp(Tweener& tweener, std::function<void(int room)> onRoomChosen);

    void onPointerDown(PointerEvent& e) override;
    void onEndDrag(PointerEvent& e) override;

    // Moves the carousel to a room: in 0.5 s, or in 0.4 s with the items hidden on the way.
    void indexSelector(int room);
    void FastindexSelector(int room);
    // The name on the item at `index` (a number as text): the item's own label. An index that
    // is not a number or not an item throws.
    std::string roomId(const std::string& index) const;

    // Lays the items out for the content's current position (the scroll view's position change).
    void positionChanged();

    int _childCount = 0;
    int _height = 60;
    std::vector<NodeHandle> items;
    Vec2 _newAnchoredPosition;
    float _center = 0;
    float tolerans = -30;
    int selected = 0;
    int lastselected = 0;

  private:
    void snapEnded();
    Node* content() const;
    // The content's own layout would put wrapped items back in a column; code places them now.
    void freeItems();
    // Ends the move under way (its items shown again) before the next one.
    void startMove();

    ScrollView* m_scroller = nullptr;
    Tweener* m_tweener = nullptr;
    std::function<void(int)> m_onRoomChosen;
    TweenHandle m_move;
};

// The room's name as its carousel item shows it: the item's own label, else its "Name" child's.
std::string roomNameOf(const Node& item);

}  // namespace okey
