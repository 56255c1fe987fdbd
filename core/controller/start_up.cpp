/*
 * Brings the controller up in two stages. start() wires the first controls, shows the login screen
 * and opens the connection; 1.5 seconds later InitVirel() resets the table state, records the seat
 * positions, fits the layout to the screen and wires the table controls. A flag guards each stage,
 * because listeners and position shifts would add up if it ran again.
 */
#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kInitVirelDelay = 1.5;
constexpr double kLoginSpinSeconds = 12;

// The editor counts as Android (1), an iPhone is 2, and any other kind, such as WebGL, is 0.
std::uint8_t mobileKind(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Android:
        case PlatformKind::Editor:
            return 1;
        case PlatformKind::IPhone:
            return 2;
        default:
            return 0;
    }
}

Vec2 localXY(const NodeHandle& n) {
    if (!n) return {};
    const Vec3 p = n->localPosition();
    return {p.x, p.y};
}

// The shift is relative, so a second call adds to the first: y 100 moved by 42 is 142, then 184.
void moveY(const NodeHandle& n, float by) {
    if (!n) return;
    Vec3 p = n->localPosition();
    p.y += by;
    n->setLocalPosition(p);
}

}  // namespace

void FunctionsScript::start() {
    if (m_started) return;
    m_started = true;
    // Numbers are grouped with "." wherever they are shown (fmt::formatThousands), so there is
    // no thread-wide number culture to switch to Turkish.
    wireStartUpControls();
    turnLoginSpinner();
    m_state.trysigning = false;
    m_state.isMobile = mobileKind(m_services.device.platformKind());
    m_services.tweener.delayedCall(kInitVirelDelay, whileAlive([this] { InitVirel(); }));
    firstScene();
    // Comes last, so the controls, the login flags and the first screen are in place before the
    // link starts.
    m_connection.start();
}

void FunctionsScript::turnLoginSpinner() {
    FunctionsState& s = m_state;
    setShown(s.FBLoginButton, false);
    setShown(s.GuestLoginButton, false);
    setShown(s.LoginLoading, true);
    m_services.tweener.rotateZ(*s.LoginLoading.get(), -360, kLoginSpinSeconds);
}

void FunctionsScript::InitVirel() {
    FunctionsState& s = m_state;
    if (s.virelReady) return;
    s.virelReady = true;
    s.reqStart = 0;
    s.playerLen = 0;
    s.seat = 0;
    s.playing = false;
    s.friendclickrid = -1;
    s.altP = localXY(s.playersObjArr[0]);
    s.sagP = localXY(s.playersObjArr[1]);
    s.ustP = localXY(s.playersObjArr[2]);
    s.solP = localXY(s.playersObjArr[3]);
    applyScreenShape();
    s.tilesObjArr.clear();
    s.endTilesArr.clear();
    if (shows(s.YerTPanel)) setShown(s.YerTPanel, false);
    wireTableControls();
    showPlatformButtons();
}

void FunctionsScript::applyScreenShape() {
    const ScreenSize screen = m_services.device.screenSize();
    // Also keeps the division below from dividing by zero.
    if (screen.width <= 0 || screen.height <= 0) return;
    // Screens less than twice as wide as high leave less room above and below the rack, so the
    // discard spots move towards it.
    if (screen.width / screen.height != 1) return;
    // In whole numbers 1920 / 1080 is 1 and gets here, while 2400 / 1080 is 2 and a portrait 1080
    // / 1920 is 0, and both keep the layout's positions.
    moveY(m_state.Put1, 42);
    moveY(m_state.Put2, 42);
    moveY(m_state.Put3, -30);
    moveY(m_state.Put4, -30);
}

void FunctionsScript::showPlatformButtons() {
    const PlatformKind kind = m_services.device.platformKind();
    if (kind == PlatformKind::Android || kind == PlatformKind::IPhone)
        setShown(m_state.ButtonSet[4], true);
    // ButtonSet[1] quits the program and ButtonSet[3] opens the social page, so a browser gets the
    // second in place of the first. Platforms not named here keep what the layout shows.
    if (kind == PlatformKind::WebGL) {
        setShown(m_state.ButtonSet[1], false);
        setShown(m_state.ButtonSet[3], true);
    }
}

}  // namespace okey
