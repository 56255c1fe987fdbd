/*
 * Switches the game between the login screen, the lobby and VIREL by turning bound nodes on and
 * off. Only firstScene() sets all three: secondScene() leaves VIREL as it was and thirdScene()
 * leaves LOGINSCREEN. The decoration starts with the lobby and stops in thirdScene().
 */
#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "platform/scene/canvas_group.h"
#include "platform/tween/tweener.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kLobbyFadeSeconds = 0.2;

// The lobby's two decorative animations run while it shows; the first one stands for both.
bool decorRuns(const FunctionsState& s) {
    return shows(s.sp_stArr[0]);
}

void setDecor(FunctionsState& s, bool run) {
    for (const NodeHandle& animation : s.sp_stArr) setShown(animation, run);
}

}  // namespace

void FunctionsScript::firstScene() {
    FunctionsState& s = m_state;
    setShown(s.LOGINSCREEN, true);
    setShown(s.LOBBYSCREEN, false);
    closeLeaders();
    if (shows(s.StatsPanel)) ShowStatsPanel();
    setShown(s.VIREL, false);
    setShown(s.SettingPanel, false);
    closeHelpPanel();
}

void FunctionsScript::secondScene() {
    FunctionsState& s = m_state;
    setShown(s.LOGINSCREEN, false);
    setShown(s.LOBBYSCREEN, true);
    // The lobby must be bound and carry a CanvasGroup, as the result is used unchecked. Raycasts
    // are on at once, so the lobby takes input before the 0.2 s fade ends.
    CanvasGroup& lobby = *groupOf(s.LOBBYSCREEN);
    lobby.setBlocksRaycasts(true);
    m_services.tweener.fade(lobby, 1, kLobbyFadeSeconds);
    if (!decorRuns(s)) setDecor(s, true);
}

void FunctionsScript::thirdScene() {
    FunctionsState& s = m_state;
    // Set before the node is switched on, so it never appears with a leftover alpha.
    groupOf(s.VIREL)->setAlpha(1);
    setShown(s.VIREL, true);
    setShown(s.LOBBYSCREEN, false);
    if (shows(s.ChatPanel)) setShown(s.ChatPanel, false);
    if (shows(s.istakaMiniObj)) setShown(s.istakaMiniObj, false);
    s.lastPlayerid.clear();
    s.davet_edilenler.clear();
    setText(childOf(s.dizObj, 2), "Çift\nGit");
    closeHelpPanel();
    if (decorRuns(s)) setDecor(s, false);
}

}  // namespace okey
