#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "platform/scene/event_trigger.h"
#include "platform/scene/input_field.h"
#include "platform/scene/slider.h"
#include "platform/scene/toggle.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kCreateCooldown = 3;

void onEndEdit(const NodeHandle& n, std::function<void(const std::string&)> action) {
    if (!n) return;
    if (InputField* field = n->get<InputField>()) field->onEndEdit.addListener(std::move(action));
}

void onToggle(const NodeHandle& n, std::function<void(bool)> action) {
    if (!n) return;
    if (Toggle* toggle = n->getInChildren<Toggle>())
        toggle->onValueChanged.addListener(std::move(action));
}

// Every button below `n`, each with its own node.
void forEachButtonBelow(Node& n, const std::function<void(Node&)>& fn) {
    for (const auto& child : n.children()) {
        if (child->get<Button>()) fn(*child);
        forEachButtonBelow(*child, fn);
    }
}

}  // namespace

void FunctionsScript::wireStartUpControls() {
    FunctionsState& s = m_state;
    onClick(s.GuestLoginButton, [this] { DeviceLogin(); });
    onClick(s.FBLoginButton, [this] { LoginWithFaceBook(); });
    onClick(childOf(s.NameCContent, 1), [this] { sendNewName(); });
    onClick(childOf(s.StatsPanel, 1), [this] { ShowStatsPanel(); });
    onClick(s.FriendAddButton, [this] {
        friendAddClick();
        ShowStatsPanel();
    });
    onClick(s.QuietButton, [this] {
        muteViewed();
        ShowStatsPanel();
    });
    onClick(s.ReportButton, [this] { foldReport(); });
    onClick(childOf(s.ReportPanel, 2), [this] { sendReport(); });
    onClick(childOf(s.CreatePanel, 1), [this] { ShowCreatePanel(); });
    onClick(s.CreateGameButton, [this] {
        ShowCreatePanel();
        pressPulse(m_state.CreateGameButton, -0.05f);
    });
    const NodeHandle create = childOf(s.CreatePanel, 3);
    onClick(create, [this, create] {
        CreateReq();
        disableFor(m_services.tweener, create, kCreateCooldown);
    });
    if (s.CreateSlider) {
        if (Slider* slider = s.CreateSlider->getInChildren<Slider>())
            slider->onValueChanged.addListener([this](float value) { refreshStakeLabel(value); });
    }
    onClick(s.TestButton, [this] { TestVoid(); });
    onClick(s.TestButton2, [this] { TestVoid2(); });
    if (s.FChatScrollRect) {
        if (Node* close = s.FChatScrollRect->findPath("CloseButton"))
            onClick(close->handle(), [this] { closeFriendChat(); });
    }
    onEndEdit(s.InputFieldFChat, [this](const std::string& line) { sendFriendChat(line); });
    if (s.PullObj) {
        s.PullObj->add<EventTrigger>().onPointerDownEvent.addListener(
            [this](PointerEvent&) { pullTile(); });
    }
}

void FunctionsScript::wireTableControls() {
    FunctionsState& s = m_state;
    onClick(childOf(s.DavetPanel, 1), [this] { ShowDavetPanel(); });
    onClick(s.BonusButton, [this] { m_connection.send(wire::bonus()); });
    onClick(s.LeaveButton, [this] { leaveClick(); });
    onClick(childOf(s.leaveAskPanel, 1), [this] { ShowleaveAskPanel(); });
    onClick(childOf(s.leaveAskPanel, 4), [this] { ShowleaveAskPanel(); });
    onClick(childOf(s.leaveAskPanel, 3), [this] {
        m_connection.send(wire::leaveTable());
        ShowleaveAskPanel();
    });
    onClick(childOf(s.dizObj, 0), [this] { arrangeRuns(); });
    onClick(childOf(s.dizObj, 1), [this] { arrangePairs(); });
    onClick(childOf(s.dizObj, 2), [this] { goPairsOrShow(); });
    onClick(childOf(s.YerTPanel, 1), [this] { ShowYerdekiTaslar(); });
    onClick(childOf(s.ciftAskPanel, 1), [this] { ShowciftAskPanel(); });
    onClick(childOf(s.ciftAskPanel, 4), [this] { ShowciftAskPanel(); });
    onClick(childOf(s.ciftAskPanel, 3), [this] {
        m_connection.send(wire::goPairs());
        ShowciftAskPanel();
    });
    onClick(s.ButtonChatPanel, [this] {
        ShowChatPanel();
        pressPulse(m_state.ButtonChatPanel);
    });
    onEndEdit(s.chatInputField, [this](const std::string& line) { sendTableChat(line); });
    if (s.HazirMesajlar) {
        forEachButtonBelow(*s.HazirMesajlar.get(), [this](Node& button) {
            onClick(button.handle(), [this, handle = button.handle()] {
                if (handle) sendCannedMessage(*handle.get());
            });
        });
    }
    onClick(childOf(s.istakaMiniObj, 0), [this] { congratulateAndClose(); });
    onClick(s.ButtonSetting, [this] { ShowSettingPanel(); });
    onClick(childOf(s.SettingPanel, 0), [this] { ShowSettingPanel(); });
    onClick(s.ButtonSet[0], [this] { disconnectSocial(); });
    onClick(s.ButtonSet[1], [this] { m_services.device.quit(); });
    onClick(s.ButtonSet[2], [this] { openStorePage(); });
    onClick(s.ButtonSet[3], [this] { openSocialPage(); });
    onClick(s.ButtonSet[4], [this] { socialInvitation(); });
    onToggle(childOf(s.dizObj, 3), [this](bool off) { soundSwitched(off); });
    onToggle(s.SesToggle, [this](bool off) { soundSwitched(off); });
    onClick(childOf(s.DisconPanel, 1), [this] { ResetGame(); });
}

}  // namespace okey
