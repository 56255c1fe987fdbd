#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/automation/command_executor.h"
#include "app/frame_hooks.h"
#include "app/options.h"
#include "platform/clock/clock.h"
#include "platform/scene/scene.h"
#include "platform/tween/tweener.h"

union SDL_Event;

namespace okey {

class AudioOut;
class DeviceInfo;
class Display;
class FontLibrary;
class InputTranslator;
class SceneRenderer;
class SdlAudioOut;
class SdlSession;
class SdlTextMeasurer;
namespace automation {
class CommandChannel;
}
namespace ui {
class Layout;
}

// The client program: SDL set up, one window (or a headless frame), and the frame loop that
// runs input, the network hook, the fixed one-second step, tweens and drawing on the UI thread,
// 30 frames a second. When nothing changes and nothing animates it sleeps until an event, a
// wake() or the next fixed step, and draws nothing; animations nobody sees run at 2 a second,
// decoration alone (the lobby's drifting lights) at 15 or, where it is dear to draw, fewer.
// Input is answered sooner: a frame that reacts to events may come as early as kInputFrameSeconds
// after the last one, so a dragged tile is under the finger in the next frame wherever in the 30
// fps beat the move arrived.
class Application : private automation::AutomationHost {
  public:
    static constexpr double kFrameSeconds = 1.0 / 30;
    static constexpr double kInputFrameSeconds = 1.0 / 60;
    // After this long without a visible change, running animations (all unseen) get a frame
    // only every kQuietFrameSeconds, or sooner when a tween starts or ends.
    static constexpr double kQuietAfterSeconds = 0.5;
    static constexpr double kQuietFrameSeconds = 0.5;
    // Decorative motion (a subtree marked decorative) alone gets a frame this often at most,
    // and takes no more than kDecorationShare of the UI thread: where drawing it is dear (the
    // software renderer redraws most of the lobby under its two drifting lights) its frames
    // come further apart, never more than kDecorationLongestSeconds. An idle lobby left open
    // all evening stays well under 1 % of a core; the lights are soft, wide and slow (a glide of
    // 13 s), so a step of a frame every second and a half still reads as a drift.
    static constexpr double kDecorationFrameSeconds = 1.0 / 15;
    static constexpr double kDecorationShare = 0.005;
    static constexpr double kDecorationLongestSeconds = 1.5;
    // The time between decoration frames that each take `drawSeconds` to draw.
    static double decorationInterval(double drawSeconds) {
        return std::clamp(drawSeconds / kDecorationShare, kDecorationFrameSeconds,
                          kDecorationLongestSeconds);
    }

    // Throws std::runtime_error with a message for the person starting it (no font, no video).
    explicit Application(AppOptions options);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Until quit; the process exit code.
    int run();
    // Runs one frame now, drawing if anything changed (for benchmarks and tests).
    void runFrame();
    // From any thread: the loop wakes and runs a frame as soon as one is due.
    void wake();
    void quit() { m_quitRequested = true; }

    Scene& scene() override { return m_scene; }
    FrameHooks& hooks() { return m_hooks; }
    Clock& clock() { return m_clock; }
    Tweener& tweener() { return m_tweener; }
    // The loaded layout's templates and fonts; null while the placeholder screen shows.
    const ui::Layout* layout() const { return m_layout.get(); }
    AudioOut& audio();
    DeviceInfo& device() { return *m_device; }
    const AppOptions& options() const { return m_options; }
    // Seconds since start, by the monotonic clock.
    double now() const override;
    long long framesDrawn() const { return m_framesDrawn; }
    // Art asked for by a frame and still being rasterised.
    int pendingArt() const;

  private:
    bool saveScreenshot(const std::string& file, std::string& error) override;
    void requestQuit() override { m_quitRequested = true; }
    bool pressKey(const std::string& name, KeyModifiers modifiers, std::string& error) override;
    void handleEvent(const SDL_Event& e);
    // When the next frame may run: at the 30 fps beat, or sooner for a frame that answers input.
    double frameDue() const;
    bool busy() const;
    // Sleeps up to `ms`; true when an SDL event was taken into `e`.
    bool waitForEvent(SDL_Event& e, int ms);
    // Runs one step of the frame; what it throws goes to callbackFailed, and the frame goes on.
    template <class F>
    void guarded(F&& step);
    void callbackFailed(std::exception_ptr failure);
    // True when anything was drawn.
    bool draw();
    void followTextFocus();

    AppOptions m_options;
    std::unique_ptr<SdlSession> m_sdl;  // first in, last out
    std::unique_ptr<Display> m_display;
    std::unique_ptr<FontLibrary> m_fonts;
    std::unique_ptr<SdlTextMeasurer> m_measurer;
    std::unique_ptr<SceneRenderer> m_renderer;
    std::unique_ptr<SdlAudioOut> m_audio;
    std::unique_ptr<DeviceInfo> m_device;
    Scene m_scene;
    std::unique_ptr<InputTranslator> m_input;
    Clock m_clock;
    Tweener m_tweener;
    std::unique_ptr<ui::Layout> m_layout;
    FrameHooks m_hooks;
    std::unique_ptr<automation::CommandChannel> m_channel;
    std::unique_ptr<automation::CommandExecutor> m_executor;

    std::uint32_t m_wakeEvent = 0;
    // SDL's dummy video driver cannot sleep in SDL_WaitEventTimeout (it polls every
    // millisecond), so headless the loop sleeps here instead and wake() signals it.
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeSignal;
    bool m_wakeSignalled = false;
    std::uint64_t m_startCounter = 0;
    double m_lastFrameAt = 0;
    double m_nextFrameAt = 0;
    double m_lastVisibleChangeAt = 0;
    std::uint64_t m_drawnRevision = 0;
    std::uint64_t m_drawnDecoration = 0;
    double m_decorationDrawnAt = 0;
    // How long a frame of decoration alone takes to draw, smoothed over the last few.
    double m_decorationDrawSeconds = 0;
    bool m_forceRedraw = true;
    bool m_changedLastFrame = true;
    bool m_eventsPending = false;
    bool m_windowHidden = false;
    double m_nextTrimAt = 0;
    bool m_textInputOn = false;
    bool m_quitRequested = false;
    int m_exitCode = 0;
    long long m_framesDrawn = 0;

#ifdef __EMSCRIPTEN__
  public:
    // The page's frames: steps run from the browser's event loop, each scheduled for when the
    // next frame, the next fixed step or an event needs one. Returns at once.
    void runInBrowser();
    // An event was queued: the next step comes at once.
    void wakeInBrowser();
    // A step run at once from inside the page's handler of a tap, so that a field the tap
    // focused focuses the page's text entry while the browser still counts it as the user's
    // gesture (a phone opens its keyboard for nothing else).
    void stepInGesture();

  private:
    void browserStep();
    void scheduleBrowserStep(double at);
    long m_browserTimer = 0;
    double m_browserTimerAt = 0;
#endif
};

}  // namespace okey
