#pragma once

#include <string>
#include <vector>

#include "platform/scene/callback_failures.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/scene/pointer_events.h"
#include "platform/scene/signal.h"

namespace okey {

class InputField;

// The keys the client knows; the program maps the platform's keys onto them.
enum class Key {
    Return,
    KeypadEnter,
    Escape,
    Back,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Tab,
    Space,
    F11,
    A,
    C,
    G,
    S,
    T,
};

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    friend bool operator==(const KeyModifiers&, const KeyModifiers&) = default;
};

struct KeyPress {
    Key key = Key::Escape;
    KeyModifiers modifiers;
    bool repeat = false;  // sent again by a key held down
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// A pointer that is down, as a touch screen reports it: its tap count counts quick presses near
// the same place, whatever lies under them and whatever the handlers did with their click count.
struct Touch {
    Vec2 position;
    int tapCount = 0;
};

// Turns the app's raw input (in canvas units of the root, y up) into pointer events on nodes,
// selection and keyboard input for the focused field. There is one pointer: the mouse or the
// first finger.
class EventSystem {
  public:
    // Movement before a press turns into a drag, in canvas units.
    static constexpr float kDragThreshold = 10;
    // A press this soon and this near the previous press on the same node counts up the clicks.
    static constexpr double kMultiClickSeconds = 0.3;
    static constexpr float kMultiClickDistance = 20;

    explicit EventSystem(Node& root) : m_root(root) {}

    // Every handler an input reaches runs, and the event's state stays whole, whatever one of them
    // throws: failures go to failures(), whose handler the program sets.
    void pointerDown(Vec2 at, double timeSeconds);
    void pointerMove(Vec2 at);
    void pointerUp(Vec2 at);
    void wheel(Vec2 at, float dy);
    void textInput(const std::string& utf8);
    // A key went down. Tab and Shift+Tab move the focus between the input fields that can take
    // it, in draw order; a focused field keeps every other key but the back key and F11.
    void key(Key k, KeyModifiers modifiers = {}, bool repeat = false);
    // Once per frame: a node that appeared under a resting pointer gets its enter event.
    void refreshHover();

    // The topmost node that catches the pointer at `at`, or null.
    Node* hitTest(Vec2 at) const;

    bool pointerPressed() const { return m_pressed; }
    Vec2 pointerPosition() const { return m_event.position; }
    std::vector<Touch> touches() const;  // empty while no pointer is down

    // How often the pointer went up so far, and the pointer as it stood at the last release (where,
    // and what lay under it). Something that follows the pointer without holding the press (a tile
    // that appeared under it) learns from these that it was let go, and where.
    int releaseCount() const { return m_releaseCount; }
    const PointerEvent& lastRelease() const { return m_lastRelease; }

    Node* selectedElement() const { return m_selected.get(); }
    void setSelectedElement(Node* node);  // null deselects
    InputField* focusedInput() const;

    // Keys that no focused field kept.
    Signal<KeyPress> onKey;

    // The state of the current (or last) press; handlers get it by reference.
    const PointerEvent& currentEvent() const { return m_event; }

    CallbackFailures& failures() { return m_failures; }

  private:
    // The parts of the public calls that other calls reuse; failures stay kept for the caller.
    void drag(Vec2 at);
    void release(Vec2 at);
    void select(Node* node);
    void moveTo(Vec2 at);
    void updateHover(Node* hit);
    void moveFocus(bool backwards);

    Node& m_root;
    PointerEvent m_event;
    bool m_pressed = false;
    bool m_pointerKnown = false;
    std::vector<NodeHandle> m_hovered;  // the hit node and its ancestors
    NodeHandle m_lastPress;             // the press handler of the previous press, for click counts
    Vec2 m_lastPressPosition;
    int m_tapCount = 0;
    double m_lastTapTime = 0;
    int m_releaseCount = 0;
    PointerEvent m_lastRelease;
    bool m_eligibleForClick = false;
    NodeHandle m_selected;
    CallbackFailures m_failures;
};

}  // namespace okey
