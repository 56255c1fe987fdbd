#include "app/application.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "app/asset_directory.h"
#include "app/audio/sdl_audio_out.h"
#include "app/automation/command_channel.h"
#ifdef __EMSCRIPTEN__
#include "app/web/browser_device_info.h"
#include "app/web/browser_text_entry.h"
#else
#include "app/device/linux_device_info.h"
#endif
#include "app/display.h"
#include "app/input_translator.h"
#include "app/render/scene_renderer.h"
#include "app/scene_content.h"
#include "app/sdl_session.h"
#include "app/text/font_files.h"
#include "app/text/font_library.h"
#include "app/text/sdl_text_measurer.h"
#include "app/window_size_file.h"
#include "core/failure_text.h"
#include "platform/scene/input_field.h"
#include "ui/layout_loader.h"

namespace okey {

Application::Application(AppOptions options) : m_options(std::move(options)) {
#ifdef __GLIBC__
    // Pictures are large and short-lived (art made on workers, copied into textures, freed when
    // a screen goes): each gets pages of its own that go back to the system when freed, instead
    // of the heap growing to hold the largest ever seen, and the workers share two arenas.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
    m_startCounter = SDL_GetPerformanceCounter();
    if (m_options.settingsDir.empty()) m_options.settingsDir = defaultSettingsDir();
    std::string assets = assetDirectory();
#ifdef __EMSCRIPTEN__
    std::shared_ptr<ui::ParsedLayoutFiles> layoutFiles;  // a page has no threads to spare
#else
    // Parsing the layout is the longest step of the start: it runs on other threads while SDL,
    // the frame and the fonts are set up here.
    std::shared_ptr<ui::ParsedLayoutFiles> layoutFiles = ui::parseLayoutFilesAhead(assets);
#endif

    auto fontFiles = findFontFiles();
    if (!fontFiles)
        throw std::runtime_error(
            "no font with Turkish letters found: install fonts-noto-core (Noto Sans) or "
            "fonts-dejavu-core (DejaVu Sans)");

    m_sdl = std::make_unique<SdlSession>(m_options.headless);
    m_wakeEvent = SDL_RegisterEvents(1);
    // Commands are read from here on, so a line sent at once is there for the first frame.
    if (m_options.automation)
        m_channel = std::make_unique<automation::CommandChannel>(std::cin, [this] { wake(); });
    m_startCounter = SDL_GetPerformanceCounter();
    m_display = std::make_unique<Display>(
        m_options.headless
            ? Display::headless()
            : Display::windowed(loadWindowSize(m_options.settingsDir).value_or(WindowSize{})));
    m_fonts = std::make_unique<FontLibrary>(*fontFiles);
    m_fonts->font(24, false);  // fails here, with the file named, rather than in a frame
    m_measurer = std::make_unique<SdlTextMeasurer>(*m_fonts);
    m_scene.setTextMeasurer(m_measurer.get());
    m_renderer = std::make_unique<SceneRenderer>(
        m_display->renderer(), *m_fonts, assets, [this] { wake(); }, m_display->frame());
    m_audio = std::make_unique<SdlAudioOut>();
#ifdef __EMSCRIPTEN__
    m_device = std::make_unique<BrowserDeviceInfo>([] {
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return ScreenSize{1920, 1080};
        return ScreenSize{mode.w, mode.h};
    });
#else
    bool headless = m_options.headless;
    m_device = std::make_unique<LinuxDeviceInfo>(
        m_options.settingsDir,
        [headless] {
            SDL_DisplayMode mode{};
            if (headless || SDL_GetCurrentDisplayMode(0, &mode) != 0) return ScreenSize{1920, 1080};
            return ScreenSize{mode.w, mode.h};
        },
        [this] { m_quitRequested = true; });
#endif
    m_input = std::make_unique<InputTranslator>(m_scene.events(), [this] { return now(); });
    // A frame after a still spell has a long delta: what its events and messages start counts
    // from when it was made, not from the frame before the spell.
    m_tweener.setTimeSource([this] { return now(); });

    SDL_StopTextInput();
    m_layout = loadSceneContent(m_scene, assets, std::move(layoutFiles));

    if (m_options.automation) {
        automation::AutomationHost& host = *this;
        m_executor = std::make_unique<automation::CommandExecutor>(
            host, [](const std::string& line) { std::cout << line << std::endl; });
    }
}

Application::~Application() {
    if (m_display && !m_display->isHeadless())
        saveWindowSize(m_options.settingsDir, m_display->windowSize());
    // The stdin reader and the art workers call wake(); they go first, while what wake() uses
    // still exists.
    m_channel.reset();
    m_renderer.reset();
}

template <class F>
void Application::guarded(F&& step) {
    try {
        std::forward<F>(step)();
    } catch (...) {
        callbackFailed(std::current_exception());
    }
}

void Application::callbackFailed(std::exception_ptr failure) {
    if (m_hooks.callbackFailed) {
        try {
            m_hooks.callbackFailed(failure);
            return;
        } catch (...) {
            std::cerr << "okey: the failure report failed: "
                      << failureText(std::current_exception()) << "\n";
        }
    }
    std::cerr << "okey: a callback failed: " << failureText(failure) << "\n";
}

AudioOut& Application::audio() {
    return *m_audio;
}

double Application::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - m_startCounter) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void Application::wake() {
    if (m_options.headless) {
        {
            std::lock_guard lock(m_wakeMutex);
            m_wakeSignalled = true;
        }
        m_wakeSignal.notify_one();
    }
    // SDL_PushEvent is safe from any thread; the event only ends the loop's wait.
    SDL_Event e{};
    e.type = m_wakeEvent;
    SDL_PushEvent(&e);
}

bool Application::waitForEvent(SDL_Event& e, int ms) {
    if (!m_options.headless) return SDL_WaitEventTimeout(&e, ms) != 0;
    std::unique_lock lock(m_wakeMutex);
    m_wakeSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_wakeSignalled; });
    m_wakeSignalled = false;
    lock.unlock();
    return SDL_PollEvent(&e) != 0;
}

double Application::frameDue() const {
    if (!m_eventsPending) return m_nextFrameAt;
    return std::min(m_nextFrameAt, m_lastFrameAt + kInputFrameSeconds);
}

bool Application::busy() const {
    if (m_changedLastFrame || m_forceRedraw || m_eventsPending) return true;
    // Nobody sees a hidden window's animations: they go on in the frames that events, wakes and
    // the fixed step bring, and the window shows where they got to when it comes back.
    if (!m_windowHidden) {
        if (m_tweener.activeCount() > 0) return true;
        if (m_hooks.animating && m_hooks.animating()) return true;
    }
    if (m_executor && m_executor->busy()) return true;
    const EventSystem& events = m_scene.events();
    // A pressed pointer may start a drag, a focused field blinks its caret.
    return events.pointerPressed() || events.focusedInput() != nullptr;
}

void Application::handleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        m_quitRequested = true;
    } else if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_MINIMIZED:
                m_windowHidden = true;
                break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                m_windowHidden = false;
                m_renderer->invalidate();
                m_forceRedraw = true;
                break;
            default:
                break;
        }
    } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        // The kept frame went with the textures.
        m_renderer->invalidate();
        m_forceRedraw = true;
    } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
        if (!e.key.repeat) m_display->toggleFullscreen();
    } else if (e.type != m_wakeEvent) {
        if (m_display->window()) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(m_display->window(), &ww, &wh);
            m_input->setMapping(m_renderer->viewport(), m_display->pixelsPerPoint(),
                                {static_cast<float>(ww), static_cast<float>(wh)});
        } else {
            m_input->setMapping(m_renderer->viewport(), {1, 1}, {1920, 1080});
        }
        guarded([&] { m_input->handle(e); });
    }
}

bool Application::pressKey(const std::string& name, KeyModifiers modifiers, std::string& error) {
    // The names of earlier scripts, beside SDL's own.
    const std::string sdlName = name == "KP_Enter" ? "Keypad Enter"
                                : name == "Back"   ? "AC Back"
                                                   : name;
    const SDL_Keycode code = SDL_GetKeyFromName(sdlName.c_str());
    if (code == SDLK_UNKNOWN) {
        error = "key: no key named " + name;
        return false;
    }
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    e.key.keysym.mod =
        static_cast<Uint16>((modifiers.shift ? KMOD_LSHIFT : 0) |
                            (modifiers.ctrl ? KMOD_LCTRL : 0) | (modifiers.alt ? KMOD_LALT : 0));
    handleEvent(e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    handleEvent(e);
    return true;
}

int Application::pendingArt() const {
    return m_renderer->pendingArt();
}

void Application::followTextFocus() {
    bool want = m_scene.events().focusedInput() != nullptr;
    if (want == m_textInputOn) return;
    m_textInputOn = want;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
#ifdef __EMSCRIPTEN__
    showBrowserTextEntry(want);
#endif
}

bool Application::draw() {
    const bool drawn = m_renderer->draw(m_scene) > 0;
    m_drawnRevision = m_scene.revision();
    m_drawnDecoration = m_scene.decorationRevision();
    // The frame's start, not the end of its drawing: the next decoration frame, woken one
    // period after this one started, is due then and not skipped to the one after.
    m_decorationDrawnAt = m_lastFrameAt;
    m_forceRedraw = false;
    if (drawn) ++m_framesDrawn;
    return drawn;
}

void Application::runFrame() {
    m_eventsPending = false;
    double t = now();
    double dt = std::clamp(t - m_lastFrameAt, 0.0, 1.0);
    m_lastFrameAt = t;
    m_nextFrameAt = t + kFrameSeconds;
    std::uint64_t before = m_scene.revision();
    std::uint64_t decorationBefore = m_scene.decorationRevision();

    // Each step is guarded on its own: whatever one throws, the others and the drawing still run.
    int fixedSteps = m_clock.advance(dt);
    if (m_hooks.drainNetwork) guarded(m_hooks.drainNetwork);
    if (m_executor) {
        guarded([&] {
            while (auto line = m_channel->next()) m_executor->submit(std::move(*line));
            m_executor->step();
        });
        if (m_channel->ended() && !m_executor->busy()) m_quitRequested = true;
    }
    for (int i = 0; i < fixedSteps; ++i)
        if (m_hooks.fixedStep) guarded(m_hooks.fixedStep);
    guarded([&] { m_scene.update(static_cast<float>(m_clock.deltaTime())); });
    guarded([&] { m_tweener.update(m_clock); });
    guarded([&] { m_scene.events().refreshHover(); });
    guarded([&] { m_scene.collectGarbage(); });
    followTextFocus();

    if (m_renderer->takeFinishedArt()) m_forceRedraw = true;
    const bool sceneChanged = m_scene.revision() != m_drawnRevision || m_forceRedraw;
#ifdef __EMSCRIPTEN__
    // A page pays for its frames mostly in the browser's compositor, where the UI thread cannot
    // time them: decoration alone gets the slowest rate there.
    const double decorationEvery = kDecorationLongestSeconds;
#else
    const double decorationEvery = decorationInterval(m_decorationDrawSeconds);
#endif
    // Decoration alone is drawn at its own, lower rate; with anything else it comes along.
    const bool decorationDue = m_scene.decorationRevision() != m_drawnDecoration &&
                               t + 0.002 >= m_decorationDrawnAt + decorationEvery;
    // A hidden window draws nothing; it is drawn whole when it shows again.
    bool drawn = false;
    if ((sceneChanged || decorationDue) && !m_windowHidden) {
        const double drawStart = now();
        drawn = draw();
        // Timed without the present, which may wait for the display's refresh.
        if (drawn && !sceneChanged)
            m_decorationDrawSeconds += (now() - drawStart - m_decorationDrawSeconds) / 4;
        if (drawn) m_display->present();
    }
    if (t >= m_nextTrimAt) {
        m_renderer->trimTextures();
        m_audio->rest(t);
        m_nextTrimAt = t + 1;
    }
    if (m_executor) m_executor->frameEnded(drawn, m_framesDrawn);
    const bool decorationOnly =
        m_scene.revision() == before && m_scene.decorationRevision() != decorationBefore;
    m_changedLastFrame = m_scene.revision() != before || decorationOnly;
    // The next decoration frame comes when it is due, not a full period after one that drew none.
    if (decorationOnly)
        m_nextFrameAt = std::max(m_decorationDrawnAt + decorationEvery, t + kInputFrameSeconds);
    // Animations that change nothing anyone sees (a spinner on a hidden panel, the lights of a
    // screen underneath) are stepped at a low rate once the screen has been still a while, and
    // whenever a tween starts or ends meanwhile (a delayed call, a fade that waited): those may
    // show something. The first visible change brings the full rate back.
    if (m_changedLastFrame || drawn) m_lastVisibleChangeAt = t;
    if (t - m_lastVisibleChangeAt > kQuietAfterSeconds) {
        const double untilEvent = m_tweener.secondsToNextEvent(m_clock.timeScale());
        m_nextFrameAt = t + std::clamp(untilEvent, kInputFrameSeconds, kQuietFrameSeconds);
    }

    if (!m_options.screenshotFile.empty() && t >= m_options.screenshotAfterSeconds) {
        std::string why;
        if (!saveScreenshot(m_options.screenshotFile, why)) {
            std::cerr << "okey: " << why << "\n";
            m_exitCode = 1;
        }
        m_quitRequested = true;
    }
}

bool Application::saveScreenshot(const std::string& file, std::string& error) {
    draw();
    // A picture for a person or a test shows all its art, so it waits for what is still drawing.
    if (m_renderer->pendingArt() > 0) {
        m_renderer->finishArt(5);
        draw();
    }
    // A window's back buffer holds the last copy of the kept frame only until it is presented.
    if (!m_display->isHeadless()) m_renderer->drawAll(m_scene);
    bool ok = m_display->savePng(file, error);
    m_display->present();
    return ok;
}

int Application::run() {
    m_lastFrameAt = now();
    m_nextFrameAt = m_lastFrameAt;
    while (!m_quitRequested) {
        double t = now();
        double wakeAt = frameDue();
        if (!busy()) {
            // Idle: only the next fixed step (or the screenshot) needs a frame without an event.
            double step = m_clock.fixedStep();
            double nextStep = (std::floor(m_clock.unscaledTime() / step) + 1) * step;
            wakeAt = std::max(wakeAt, m_lastFrameAt + (nextStep - m_clock.unscaledTime()));
            if (!m_options.screenshotFile.empty())
                wakeAt =
                    std::min(wakeAt, std::max(m_nextFrameAt, m_options.screenshotAfterSeconds));
        }
        int timeoutMs = static_cast<int>(std::ceil((wakeAt - t) * 1000));
        SDL_Event e;
        bool woken = false;
        if (timeoutMs > 0 && waitForEvent(e, timeoutMs)) {
            handleEvent(e);
            woken = true;
        }
        while (SDL_PollEvent(&e)) {
            handleEvent(e);
            woken = true;
        }
        if (m_quitRequested) break;
        // Events are taken as they come; the frame that reacts to them may come early.
        if (woken) m_eventsPending = true;
        if (now() + 0.001 < frameDue()) continue;
        if (!woken && !busy() && now() + 0.001 < wakeAt) continue;
        runFrame();
    }
    return m_exitCode;
}

}  // namespace okey
