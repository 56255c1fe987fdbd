#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"

namespace okey {

using namespace scene_access;

namespace {

// Panels rest at local y 0; they rise into place from below the canvas.
constexpr float kOpenFromY = 560;
constexpr double kOpenSeconds = 0.3;
constexpr double kCloseSeconds = 0.2;

}  // namespace

// The click of the interface never piles onto a sound that is already playing.
void FunctionsScript::clickSound() {
    if (!m_services.audio.isPlaying()) m_services.audio.play("Audio/snapp");
}

void FunctionsScript::openPanel(const NodeHandle& panel) {
    if (!panel) return;
    clickSound();
    Tweener& tweener = m_services.tweener;
    tweener.localMoveY(*panel.get(), 0, kOpenSeconds).from(kOpenFromY).ease(Ease::OutBack);
    if (CanvasGroup* group = groupOf(panel))
        tweener.fade(*group, 1, kOpenSeconds).from(0).ease(Ease::OutQuart);
    setShown(panel, true);
}

// A close under way completes even when the panel is opened again meanwhile.
void FunctionsScript::closePanel(const NodeHandle& panel) {
    CanvasGroup* group = groupOf(panel);
    if (!group) {
        setShown(panel, false);
        return;
    }
    m_services.tweener.fade(*group, 0, kCloseSeconds).onComplete([panel] {
        setShown(panel, false);
    });
}

void FunctionsScript::togglePanel(const NodeHandle& panel) {
    if (shows(panel)) {
        closePanel(panel);
    } else {
        openPanel(panel);
    }
}

}  // namespace okey
