#include "account/stored_keys.h"
#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "platform/settings/storage_error.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kLoginTurnSeconds = 4;
constexpr int kLoginTurns = 2;

}  // namespace

// What the server keeps about the device the player logs in from; the suffix tells the kind of
// build.
std::string FunctionsScript::deviceInfo() const {
    const DeviceInfo& device = m_services.device;
    const std::string text = device.deviceModel() + " " + device.operatingSystem();
    switch (device.platformKind()) {
        case PlatformKind::Android:
        case PlatformKind::IPhone:
            return text;
        case PlatformKind::WebGL:
            return text + " (WebGL)";
        case PlatformKind::Desktop:
            return text + " (OS)";
        case PlatformKind::Editor:
            break;
    }
    return text + "(UD)";
}

void FunctionsScript::sendVersion() {
    if (m_state.isMobile != 0) m_connection.send(wire::apv(m_services.device.applicationVersion()));
}

// The first login keeps the device's identifier, and every later one sends what was kept, so the
// account stays the same even when the platform's identifier changes.
std::string FunctionsScript::loginDeviceId() {
    KeyValueStore& settings = m_services.settings;
    if (settings.has(kDeviceIdKey)) return settings.get(kDeviceIdKey);
    std::string deviceId = m_services.device.uniqueDeviceIdentifier();
    try {
        settings.set(kDeviceIdKey, deviceId);
    } catch (const StorageError& e) {
        log(std::string("device id not kept: ") + e.what());
    }
    return deviceId;
}

// Both ways in stay hidden while a login is under way; if no reply has taken the player to the
// lobby when the spinner stops, `thenShow` brings a button back.
void FunctionsScript::spinWhileLoggingIn(std::function<void()> thenShow) {
    FunctionsState& s = m_state;
    setShown(s.FBLoginButton, false);
    setShown(s.GuestLoginButton, false);
    setShown(s.LoginLoading, true);
    Node& spinner = *s.LoginLoading.get();
    Tweener& tweener = m_services.tweener;
    tweener.killAll(spinner);
    tweener.rotateZ(spinner, spinner.rotationZ() - 360, kLoginTurnSeconds)
        .ease(Ease::InFlash)
        .loops(kLoginTurns, LoopType::Incremental)
        .onComplete(whileAlive(std::move(thenShow)));
}

void FunctionsScript::DeviceLogin() {
    FunctionsState& s = m_state;
    if (!m_connection.isOnline()) {
        ToastBox2("Bağlantı kuruluyor.");
        return;
    }
    sendVersion();
    const std::string deviceId = loginDeviceId();
    spinWhileLoggingIn([this] {
        FunctionsState& st = m_state;
        if (!st.multiReg) {
            setShown(st.GuestLoginButton, true);
        } else if (m_services.social && m_services.social->isInitialized()) {
            // The device already has an account: it is reached through the social login.
            setShown(st.FBLoginButton, true);
        }
    });
    if (shows(s.LOGINSCREEN)) m_connection.send(wire::deviceLogin(deviceId, deviceInfo()));
}

}  // namespace okey
