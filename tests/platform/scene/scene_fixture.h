/*
 * Shared helpers for the scene tests: one builds a node that the pointer can hit, the other logs
 * the pointer events that reach a node. A test places boxes, adds a Recorder where it wants to
 * listen, and compares the log with the lines it expects.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/scene/image.h"
#include "platform/scene/pointer_events.h"
#include "platform/scene/scene.h"

namespace okey::test {

// A box that catches the pointer: an image over a rectangle centred on `at`.
inline Node& box(Node& parent, std::string name, Vec2 at, Vec2 size = {100, 100}) {
    Node& n = parent.addChild(std::move(name));
    n.setLocalPosition({at.x, at.y, 0});
    n.setSize(size);
    // The image is what catches the pointer; a node with only a size is passed over.
    n.add<Image>();
    return n;
}

// Records every pointer event it gets as "event:hit" lines, plus what a test asks for.
struct Recorder : Component,
                  PointerEnterHandler,
                  PointerExitHandler,
                  PointerDownHandler,
                  PointerUpHandler,
                  PointerClickHandler,
                  BeginDragHandler,
                  DragHandler,
                  EndDragHandler {
    // Not owned, so the vector must outlive any event sent here. A clone copies the pointer and
    // therefore writes to the same log.
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>& l) : log(&l) {}
    std::unique_ptr<Component> clone() const override { return std::make_unique<Recorder>(*this); }

    // Gives the receiving node first, then the node that was hit, or "-" if there was none. They
    // differ when an event has climbed to an ancestor.
    std::string who(const PointerEvent& e) const {
        return node()->name() + "@" + (e.hit ? e.hit->name() : std::string("-"));
    }
    void onPointerEnter(PointerEvent& e) override { log->push_back("enter " + who(e)); }
    void onPointerExit(PointerEvent& e) override { log->push_back("exit " + who(e)); }
    void onPointerDown(PointerEvent& e) override {
        log->push_back("down " + who(e) + " x" + std::to_string(e.clickCount));
    }
    void onPointerUp(PointerEvent& e) override { log->push_back("up " + who(e)); }
    void onPointerClick(PointerEvent& e) override { log->push_back("click " + who(e)); }
    void onBeginDrag(PointerEvent& e) override { log->push_back("begin " + who(e)); }
    void onDrag(PointerEvent& e) override { log->push_back("drag " + who(e)); }
    // Also names what lies under the pointer at the end of the drag, which need not be the node
    // that was hit.
    void onEndDrag(PointerEvent& e) override {
        log->push_back("end " + who(e) + " over " +
                       (e.currentRaycast ? e.currentRaycast->name() : std::string("nothing")));
    }
};

}  // namespace okey::test
