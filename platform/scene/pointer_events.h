#pragma once

#include "platform/scene/math.h"
#include "platform/scene/node.h"

namespace okey {

// What a pointer handler learns. The event system keeps one of these per pointer for a whole
// press, so a handler that saves it by value keeps a consistent picture, and a handler that sets
// clickCount to 0 starts the next press's count afresh.
struct PointerEvent {
    Vec2 position;       // canvas units of the root
    Vec2 delta;          // movement since the previous pointer event
    Vec2 pressPosition;  // where the current press began
    Vec2 scrollDelta;    // wheel notches; y > 0 scrolls up
    int clickCount = 0;  // 2 for a double tap
    double clickTime = 0;
    bool dragging = false;
    NodeHandle hit;             // the node actually under the pointer for this event
    NodeHandle pointerEnter;    // the node the pointer is over
    NodeHandle pointerPress;    // the node whose handler took the press
    NodeHandle pointerDrag;     // the node whose handler takes the drag
    NodeHandle currentRaycast;  // the node under the pointer now (at end drag: where it dropped)
    bool used = false;

    void use() { used = true; }
};

// A component implements the interfaces of the events it handles. Each event goes to the nearest
// node, from the one hit upwards, that has an enabled handler for it; every such handler on that
// node receives it.
class PointerEnterHandler {
  public:
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEvent& e) = 0;
};
class PointerExitHandler {
  public:
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(PointerEvent& e) = 0;
};
class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEvent& e) = 0;
};
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEvent& e) = 0;
};
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEvent& e) = 0;
};
class BeginDragHandler {
  public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEvent& e) = 0;
};
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEvent& e) = 0;
};
class EndDragHandler {
  public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEvent& e) = 0;
};
class DropHandler {
  public:
    virtual ~DropHandler() = default;
    virtual void onDrop(PointerEvent& e) = 0;
};
class ScrollHandler {
  public:
    virtual ~ScrollHandler() = default;
    virtual void onScroll(PointerEvent& e) = 0;
};
// Selection and keyboard focus: the selected element is the nearest selectable above the pressed
// node (a button, an input field...). Selecting another element deselects the previous one.
class SelectHandler {
  public:
    virtual ~SelectHandler() = default;
    virtual void onSelect() = 0;
    virtual void onDeselect() = 0;
};

}  // namespace okey
