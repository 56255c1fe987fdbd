/*
 * Shows and hides the disconnection panel with a fade while one of its children turns. The spin's
 * handle is kept in the shared state, so that each opening or closing can stop the spin started
 * earlier.
 */
#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kFadeSeconds = 0.2;
constexpr double kTurnSeconds = 1.5;

}  // namespace

// Opens the panel when it is hidden or fully faded, closes it when fully shown, and leaves a
// fade under way alone.
void FunctionsScript::ShowDisconPanel() {
    FunctionsState& s = m_state;
    Node& panel = *s.DisconPanel.get();
    CanvasGroup& group = *panel.get<CanvasGroup>();
    Tweener& tweener = m_services.tweener;
    if (!panel.active() || group.alpha() == 0) {
        s.disconSpin.kill();
        // Endless loops of one full turn each; linear easing keeps the speed even where one loop
        // meets the next.
        s.disconSpin = tweener.rotateZ(*panel.child(2), -360, kTurnSeconds)
                           .ease(Ease::Linear)
                           .loops(-1, LoopType::Incremental)
                           .handle();
        tweener.fade(group, 1, kFadeSeconds).from(0);
        panel.setActive(true);
    } else if (group.alpha() == 1) {
        s.disconSpin.kill();
        const NodeHandle handle = s.DisconPanel;
        // The panel is deactivated only after the fade ends, or it would vanish at once.
        tweener.fade(group, 0, kFadeSeconds).onComplete([handle] { setShown(handle, false); });
    }
}

// Closes at once, without a fade. Alpha may stay between 0 and 1, but ShowDisconPanel tests
// active() first and fades from 0, so the panel can still reopen.
void FunctionsScript::hideDisconPanel() {
    FunctionsState& s = m_state;
    s.disconSpin.kill();
    m_services.tweener.killAll(*s.DisconPanel.get());
    s.DisconPanel->setActive(false);
}

bool FunctionsScript::disconPanelShows() const {
    return shows(m_state.DisconPanel);
}

}  // namespace okey
