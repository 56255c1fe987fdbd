// The frame loop of the page. A page may not block its thread, so instead of sleeping in a
// loop the application schedules its next step with a browser timer: at the next frame while
// anything changes or animates, else at the next fixed step, and at once when an event arrives
// (SDL queues the page's input and wake() events; its event watch reschedules). Between steps
// the page does nothing at all.
#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>

#include "app/application.h"
#include "app/web/browser_text_entry.h"

namespace okey {

namespace {

Application* g_pageApplication = nullptr;

int onEventQueued(void* app, SDL_Event* e) {
    // Every SDL_PollEvent queues a sentinel that marks the end of its poll; waking on it would
    // run the next step at once, and so on for ever, with nothing to do.
    if (e->type == SDL_POLLSENTINEL) return 0;
    auto& self = *static_cast<Application*>(app);
    self.wakeInBrowser();
    return 0;
}

}  // namespace

// Called by the page's script after the canvas has had a tap's end.
extern "C" EMSCRIPTEN_KEEPALIVE void okey_step_in_gesture() {
    if (g_pageApplication) g_pageApplication->stepInGesture();
}

void Application::runInBrowser() {
    g_pageApplication = this;
    m_lastFrameAt = now();
    m_nextFrameAt = m_lastFrameAt;
    SDL_AddEventWatch(onEventQueued, this);
    scheduleBrowserStep(now());
}

void Application::wakeInBrowser() {
    scheduleBrowserStep(now());
}

void Application::scheduleBrowserStep(double at) {
    if (m_browserTimer != 0) {
        if (m_browserTimerAt <= at) return;
        emscripten_clear_timeout(m_browserTimer);
    }
    m_browserTimerAt = at;
    const double ms = std::max(0.0, std::ceil((at - now()) * 1000));
    m_browserTimer = emscripten_set_timeout(
        [](void* app) {
            auto& self = *static_cast<Application*>(app);
            self.m_browserTimer = 0;
            self.browserStep();
        },
        ms, this);
}

void Application::stepInGesture() {
    SDL_Event e;
    bool woken = false;
    while (SDL_PollEvent(&e)) {
        handleEvent(e);
        woken = true;
    }
    if (woken) {
        m_eventsPending = true;
        runFrame();
    }
    // The phone's keyboard may have been put away while the field kept the focus: a tap brings
    // it back.
    if (m_textInputOn) showBrowserTextEntry(true);
    scheduleBrowserStep(std::max(frameDue(), now()));
}

void Application::browserStep() {
    SDL_Event e;
    bool woken = false;
    while (SDL_PollEvent(&e)) {
        handleEvent(e);
        woken = true;
    }
    // Events are taken as they come; the frame that reacts to them may come early.
    if (woken) m_eventsPending = true;
    double t = now();
    if (t + 0.001 >= frameDue() && (woken || busy() || t + 0.001 >= m_nextFrameAt)) {
        runFrame();
        t = now();
    }
    double wakeAt = frameDue();
    if (!busy()) {
        // Idle: only the next fixed step needs a frame without an event.
        const double step = m_clock.fixedStep();
        const double nextStep = (std::floor(m_clock.unscaledTime() / step) + 1) * step;
        wakeAt = std::max(wakeAt, m_lastFrameAt + (nextStep - m_clock.unscaledTime()));
    }
    scheduleBrowserStep(std::max(wakeAt, t));
}

}  // namespace okey
