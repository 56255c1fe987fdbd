#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/notices/settings_links.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kFadeSeconds = 0.2;

}  // namespace

// Opens only from the lobby or the table; on the login screen it can only close.
void FunctionsScript::ShowSettingPanel() {
    FunctionsState& s = m_state;
    clickSound();
    pressPulse(s.ButtonSetting);
    CanvasGroup& group = *groupOf(s.SettingPanel);
    Tweener& tweener = m_services.tweener;
    if ((shows(s.SettingPanel) && group.alpha() != 0) || shows(s.LOGINSCREEN)) {
        if (shows(s.SettingPanel) && group.alpha() == 1) {
            const NodeHandle panel = s.SettingPanel;
            tweener.fade(group, 0, kFadeSeconds).onComplete([panel] { setShown(panel, false); });
        }
        return;
    }
    tweener.fade(group, 1, kFadeSeconds).from(0);
    setShown(s.SettingPanel, true);
}

// Phones and the browser build have a store to rate the game in; the desktop has none.
void FunctionsScript::openStorePage() {
    const PlatformKind kind = m_services.device.platformKind();
    if (kind == PlatformKind::Android || kind == PlatformKind::WebGL)
        m_services.device.openLink(m_services.settings.get(kStorePageKey, kStorePageDefault));
    ShowSettingPanel();
}

void FunctionsScript::openSocialPage() {
    m_services.device.openLink(m_services.settings.get(kSocialPageKey, kSocialPageDefault));
    ShowSettingPanel();
}

void FunctionsScript::socialInvitation() {
    SocialLoginSdk* social = m_services.social;
    if (social && social->isLoggedIn()) {
        social->appRequest("Liderler Virel Okeyde yarışıyor!",
                           whileAlive([this](const std::string& result) {
                               log("invitation request: " + result);
                           }));
    } else {
        ToastBox("Hesap bağlantınız mevcut değil");
    }
    ShowSettingPanel();
}

}  // namespace okey
