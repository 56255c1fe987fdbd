/*
 * Connects the laid-out controls to the controller's operations, in one pass for the start-up and
 * lobby controls and one for the table and settings controls. Both passes read node handles from
 * `m_state` and build a short-lived `Wiring` around `m_lifetime`, so the bindings and that token
 * must exist first. From then on a press, edit or slide runs a lambda that calls a controller
 * operation or sends a `wire` message straight over `m_connection`. Children are looked up by
 * index while wiring, so reordering a panel's children in the layout moves an action to another
 * control.
 */
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/controller/functions_script.h"
#include "core/controller/node_bindings.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "platform/scene/event_trigger.h"
#include "platform/scene/input_field.h"
#include "platform/scene/slider.h"
#include "platform/scene/toggle.h"

namespace okey {

using namespace scene_access;

namespace {

// Seconds the create button stays off after a press.
constexpr double kCreateCooldown = 3;

// Hooks controls up to the controller's operations. The binding checked every control it is given
// (only a control still waiting for its node is wired through `clickIfLaidOut`), so a control that
// is not there is a fault of ours and throws. The scene keeps the listeners, so each one first
// checks that the controller is still there.
class Wiring {
  public:
    // Each listener copies the weak pointer, so a `Wiring` may go out of scope once its pass is
    // done, and no listener keeps the controller alive.
    explicit Wiring(std::weak_ptr<void> alive) : m_alive(std::move(alive)) {}

    void click(const NodeHandle& n, std::function<void()> action) const {
        need(buttonOf(n), n, "button").onClick.addListener(guard(std::move(action)));
    }
    // Forgives an empty handle only; a bound node without a Button still throws.
    void clickIfLaidOut(const NodeHandle& n, std::function<void()> action) const {
        if (n) click(n, std::move(action));
    }

    // The input field must sit on the node itself, whereas `toggle` and `slide` also search its
    // children.
    void endEdit(const NodeHandle& n, std::function<void(const std::string&)> action) const {
        InputField& field = need(n ? n->get<InputField>() : nullptr, n, "input field");
        field.onEndEdit.addListener([alive = m_alive, action](const std::string& text) {
            if (alive.lock()) action(text);
        });
    }

    void toggle(const NodeHandle& n, std::function<void(bool)> action) const {
        Toggle& toggle = need(n ? n->getInChildren<Toggle>() : nullptr, n, "toggle");
        toggle.onValueChanged.addListener([alive = m_alive, action](bool on) {
            if (alive.lock()) action(on);
        });
    }

    void slide(const NodeHandle& n, std::function<void(float)> action) const {
        Slider& slider = need(n ? n->getInChildren<Slider>() : nullptr, n, "slider");
        slider.onValueChanged.addListener([alive = m_alive, action](float value) {
            if (alive.lock()) action(value);
        });
    }

    // Needs no Button on the node: the event trigger is added here, after the check that the node
    // exists.
    void pointerDown(const NodeHandle& n, std::function<void()> action) const {
        need(n.get(), n, "node")
            .add<EventTrigger>()
            .onPointerDownEvent.addListener([alive = m_alive, action](PointerEvent&) {
                if (alive.lock()) action();
            });
    }

  private:
    // Turns a failed lookup into an error at wiring time. `n` serves the message alone: if a panel
    // has 3 children, `childOf(panel, 3)` is empty, `buttonOf` gives null, and the text reads "no
    // button to wire at a node not laid out".
    template <class T>
    static T& need(T* found, const NodeHandle& n, const char* what) {
        if (!found)
            throw LayoutBindingError("no " + std::string(what) + " to wire at " +
                                     (n ? n->name() : std::string("a node not laid out")));
        return *found;
    }

    std::function<void()> guard(std::function<void()> action) const {
        return [alive = m_alive, action = std::move(action)] {
            if (alive.lock()) action();
        };
    }

    // The lambdas capture a raw `this`, so this must expire no later than the controller does.
    std::weak_ptr<void> m_alive;
};

}  // namespace

void FunctionsScript::wireStartUpControls() {
    FunctionsState& s = m_state;
    const Wiring w(m_lifetime);
    w.click(s.GuestLoginButton, [this] { DeviceLogin(); });
    w.click(s.FBLoginButton, [this] { LoginWithFaceBook(); });
    w.click(childOf(s.NameCContent, 1), [this] { sendNewName(); });
    w.click(s.NameChangeButton, [this] { showNameChange(); });
    w.click(childOf(s.CreatePanel, 1), [this] { ShowCreatePanel(); });
    w.click(s.CreateGameButton, [this] {
        ShowCreatePanel();
        pressPulse(m_state.CreateGameButton, -0.05f);
    });
    // Captured by value below, because the handler needs the same node long after this function
    // returns.
    const NodeHandle create = childOf(s.CreatePanel, 3);
    w.click(create, [this, create] {
        CreateReq();
        disableFor(m_services.tweener, create, kCreateCooldown);
    });
    w.slide(s.CreateSlider, [this](float value) { refreshStakeLabel(value); });
    // A layout without the test buttons still gets the rest of its wiring; `click` would throw
    // here and leave the tile pull below unwired.
    w.clickIfLaidOut(s.TestButton, [this] { TestVoid(); });
    w.clickIfLaidOut(s.TestButton2, [this] { TestVoid2(); });
    w.pointerDown(s.PullObj, [this] { pullTile(); });
}

void FunctionsScript::wireTableControls() {
    FunctionsState& s = m_state;
    const Wiring w(m_lifetime);
    w.click(childOf(s.DavetPanel, 1), [this] { ShowDavetPanel(); });
    w.click(s.BonusButton, [this] { m_connection.send(wire::bonus()); });
    w.click(s.LeaveButton, [this] { leaveClick(); });
    w.click(childOf(s.leaveAskPanel, 1), [this] { ShowleaveAskPanel(); });
    w.click(childOf(s.leaveAskPanel, 4), [this] { ShowleaveAskPanel(); });
    // Child 3 is the confirming button and sends the message; children 1 and 4 just run the panel
    // operation.
    w.click(childOf(s.leaveAskPanel, 3), [this] {
        m_connection.send(wire::leaveTable());
        ShowleaveAskPanel();
    });
    w.click(childOf(s.dizObj, 0), [this] { arrangeRuns(); });
    w.click(childOf(s.dizObj, 1), [this] { arrangePairs(); });
    w.click(childOf(s.dizObj, 2), [this] { goPairsOrShow(); });
    w.click(childOf(s.YerTPanel, 1), [this] { ShowYerdekiTaslar(); });
    w.click(childOf(s.ciftAskPanel, 1), [this] { ShowciftAskPanel(); });
    w.click(childOf(s.ciftAskPanel, 4), [this] { ShowciftAskPanel(); });
    w.click(childOf(s.ciftAskPanel, 3), [this] {
        m_connection.send(wire::goPairs());
        ShowciftAskPanel();
    });
    w.click(s.ButtonSetting, [this] { ShowSettingPanel(); });
    w.click(childOf(s.SettingPanel, 0), [this] { ShowSettingPanel(); });
    // The actions follow the position in `ButtonSet`, so its binding order must match these five
    // lines.
    w.click(s.ButtonSet[0], [this] { disconnectSocial(); });
    w.click(s.ButtonSet[1], [this] { m_services.device.quit(); });
    w.click(s.ButtonSet[2], [this] { openStorePage(); });
    w.click(s.ButtonSet[3], [this] { openSocialPage(); });
    w.click(s.ButtonSet[4], [this] { socialInvitation(); });
    // The switched-on state means silence: turning the toggle on passes true as `off`. Both sound
    // toggles share this sense.
    w.toggle(childOf(s.dizObj, 3), [this](bool off) { soundSwitched(off); });
    w.toggle(s.SesToggle, [this](bool off) { soundSwitched(off); });
    // Has no effect while the banned panel shows, since `ResetGame` returns before it reconnects.
    w.click(childOf(s.DisconPanel, 1), [this] { ResetGame(); });
}

}  // namespace okey
