/*
 * Turns SDL input events into calls on the scene's event system, with positions converted to
 * canvas units. Mouse and touch share one pointer there: m_mouse remembers the last mouse
 * position, and m_finger the finger that is acting as the pointer. setMapping must be kept up to
 * date with the drawn viewport, because fromWindow converts with the values last stored. handle()
 * returns false for events it leaves alone.
 */
#include "app/input_translator.h"

#include <SDL.h>

#include "platform/scene/event_system.h"

namespace okey {

// These are SDL's layout-dependent key codes, and a letter has the same code with or without
// Shift, so SDLK_a covers both a and A.
std::optional<Key> keyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_KP_ENTER:
            return Key::KeypadEnter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_F11:
            return Key::F11;
        case SDLK_a:
            return Key::A;
        case SDLK_c:
            return Key::C;
        case SDLK_g:
            return Key::G;
        case SDLK_s:
            return Key::S;
        case SDLK_t:
            return Key::T;
        default:
            return std::nullopt;
    }
}

KeyModifiers modifiersOf(std::uint16_t mod) {
    // Each SDL mask joins the left and right key, so either one sets the flag.
    return {.shift = (mod & KMOD_SHIFT) != 0,
            .ctrl = (mod & KMOD_CTRL) != 0,
            .alt = (mod & KMOD_ALT) != 0};
}

Vec2 InputTranslator::fromWindow(float x, float y) const {
    // Points become renderer pixels first: at 2 pixels per point, (100, 50) is looked up as (200,
    // 100).
    return m_viewport.toCanvas({x * m_pixelsPerPoint.x, y * m_pixelsPerPoint.y});
}

bool InputTranslator::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as made-up mouse events; skipping those keeps a finger from
            // pressing twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            m_mouse = fromWindow(e.button.x, e.button.y);
            // The pointer is moved to the spot before the press, so the event system knows the
            // position even without an earlier motion event.
            m_events.pointerMove(m_mouse);
            m_events.pointerDown(m_mouse, m_now());
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            m_mouse = fromWindow(e.button.x, e.button.y);
            m_events.pointerUp(m_mouse);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            m_mouse = fromWindow(e.motion.x, e.motion.y);
            m_events.pointerMove(m_mouse);
            return true;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            // The wheel acts at the last mouse position. A flipped direction means SDL reports the
            // opposite sign, so 1.5 is passed on as -1.5.
            m_events.wheel(m_mouse, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY
                                                                                : e.wheel.preciseY);
            return true;
        case SDL_FINGERDOWN: {
            // -1 means no finger is down.
            if (m_finger >= 0) return false;
            m_finger = e.tfinger.fingerId;
            // Touch positions run from 0 to 1 across the window: x = 0.25 in a window 1920 points
            // wide is 480.
            Vec2 at = fromWindow(e.tfinger.x * m_windowPoints.x, e.tfinger.y * m_windowPoints.y);
            m_events.pointerMove(at);
            m_events.pointerDown(at, m_now());
            return true;
        }
        case SDL_FINGERMOTION:
            if (e.tfinger.fingerId != m_finger) return false;
            m_events.pointerMove(
                fromWindow(e.tfinger.x * m_windowPoints.x, e.tfinger.y * m_windowPoints.y));
            return true;
        case SDL_FINGERUP:
            if (e.tfinger.fingerId != m_finger) return false;
            // Cleared before the release is delivered, so a listener that throws cannot block
            // later touches. A second finger still resting on the screen does not take over; the
            // next new touch does.
            m_finger = -1;
            m_events.pointerUp(
                fromWindow(e.tfinger.x * m_windowPoints.x, e.tfinger.y * m_windowPoints.y));
            return true;
        case SDL_TEXTINPUT:
            // Typed characters come here as UTF-8, apart from key presses, so typing an a can
            // produce both a text and a key event.
            m_events.textInput(e.text.text);
            return true;
        case SDL_KEYDOWN:
            if (auto k = keyOf(e.key.keysym.sym)) {
                m_events.key(*k, modifiersOf(e.key.keysym.mod), e.key.repeat != 0);
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace okey
