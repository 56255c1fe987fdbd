#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/scene/pointer_events.h"

namespace okey {

class FunctionsScript;
class Tweener;

// The drag behaviour every tile on the table carries: press, drag and drop on the rack, the
// discard spot, the indicator or the pile. Disabled on tiles that may no longer move (discards,
// tiles flying across the table).
//
// A tile drawn from the pile appears under the pointer while the press still belongs to the pile,
// so it never gets a drag of its own: the pointer's entering it takes hold of it, it follows the
// pointer once per frame and drops where the pointer is let go.
class DragDrop : public Component,
                 public PointerEnterHandler,
                 public PointerDownHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler {
  public:
    // The rack is out of reach this long after each drop, in real time, while tiles slide.
    static constexpr double kRackBlockSeconds = 0.21;

    std::unique_ptr<Component> clone() const override { return std::make_unique<DragDrop>(*this); }

    void onPointerEnter(PointerEvent& e) override;
    void onPointerDown(PointerEvent& e) override;
    void onBeginDrag(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;
    void onEndDrag(PointerEvent& e) override;
    void update(float dt) override;

    // Make room in row y for the dropped tile at the column of tile `target`, by shifting the run
    // of tiles that starts there one column right (swipeR) or left (swipeL). When one side is
    // closed the other is tried; when both are, the target moves to the other row.
    void swipeR(float y, Node& target);
    void swipeL(float y, Node& target);

    // The keyboard's move: what a drag of this tile let go over `target` does (null: over
    // nothing), with the same checks, messages and rollbacks. The tile travels only as the drop
    // sends it.
    void keyMove(Node* target);

    // Where the tile goes back when a drop is refused: where it was pressed (for a drawn tile, the
    // rack's first free slot).
    Vec2 startPos;
    // The pointer's offset from the tile at the press, kept while dragging.
    Vec2 ortalaPos;
    // The tiles of the last shift.
    std::vector<NodeHandle> set_Ar;
    // Shift directions tried for the current drop; the third attempt swaps rows.
    std::uint8_t breakflow = 0;

  private:
    FunctionsScript* game() const;
    Tweener* tweener() const;
    void press(PointerEvent& e, bool tapsCount);
    void beginDrag();
    void drop(const PointerEvent& e);
    // The drop onto `under`; `travelled`: the tile came from elsewhere and sounds as put down.
    void land(Node* under, bool travelled);
    // Both shifts: direction +1 right, -1 left.
    void shift(int direction, float y, Node& target);
    void slide(Node& tile, Vec2 to);

    bool m_followsPointer = false;  // a drawn tile that took hold of the pointer
    int m_releasesSeen = 0;         // the pointer's releases counted when it took hold
};

}  // namespace okey
