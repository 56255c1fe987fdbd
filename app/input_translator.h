#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/render/canvas_viewport.h"
#include "platform/scene/event_system.h"
#include "platform/scene/math.h"

union SDL_Event;

namespace okey {

// SDL's key codes and modifier bits as the client's keys; none for a key the client does not use.
std::optional<Key> keyOf(std::int32_t sdlKeycode);
KeyModifiers modifiersOf(std::uint16_t sdlModifiers);

// Feeds SDL's mouse, touch, wheel, text and key events into the scene's event system in canvas
// units. The first finger down is the pointer; further fingers are ignored while it is down.
class InputTranslator {
  public:
    InputTranslator(EventSystem& events, std::function<double()> now)
        : m_events(events), m_now(std::move(now)) {}

    // Window points to canvas: the viewport as last drawn and the renderer's pixels per point.
    void setMapping(const CanvasViewport& viewport, Vec2 pixelsPerPoint, Vec2 windowPoints) {
        m_viewport = viewport;
        m_pixelsPerPoint = pixelsPerPoint;
        m_windowPoints = windowPoints;
    }
    // True when the event was input for the scene.
    bool handle(const SDL_Event& e);

  private:
    Vec2 fromWindow(float x, float y) const;

    EventSystem& m_events;
    std::function<double()> m_now;
    CanvasViewport m_viewport;
    Vec2 m_pixelsPerPoint{1, 1};
    Vec2 m_windowPoints{1920, 1080};
    Vec2 m_mouse;
    std::int64_t m_finger = -1;
};

}  // namespace okey
