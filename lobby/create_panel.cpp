/*
 * Runs the panel that creates a table, from opening it to sending the request. Opening fits the
 * slider to the player's room setting and chips and stores the step in m_state; the stake label
 * and the request both need that step to turn a slider position into a stake. Confirming copies
 * the toggles into m_state, closes the panel and sends the request.
 */
#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "core/rules/rooms.h"
#include "core/rules/table_options.h"
#include "lobby/rules/create_request.h"
#include "lobby/rules/create_slider.h"
#include "platform/scene/slider.h"
#include "platform/scene/toggle.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kCreateSpinnerDelay = 0.2;
constexpr int kCreateSpinnerTurns = 4;
// The panel's content: the slider group 0, then the indicator 1, fast-game 2 and two-player 3
// toggles.
constexpr int kIndicatorToggle = 1;
constexpr int kFastToggle = 2;
constexpr int kDualToggle = 3;

// A missing child or toggle reads as off.
bool toggleOn(const NodeHandle& content, int i) {
    const NodeHandle n = childOf(content, i);
    const Toggle* toggle = n ? n->getInChildren<Toggle>() : nullptr;
    return toggle && toggle->isOn();
}

}  // namespace

Slider* FunctionsScript::createSlider() const {
    return m_state.CreateSlider->getInChildren<Slider>();
}

rules::FriendGame FunctionsScript::createOptions() const {
    const NodeHandle& content = m_state.CreatePanelContent;
    return {.seri = toggleOn(content, kFastToggle),
            .gostergeli = toggleOn(content, kIndicatorToggle),
            .dual = toggleOn(content, kDualToggle)};
}

// Works as a switch: a call while the panel is shown closes it and leaves the slider alone. The
// range is refreshed before each opening, since chips may have changed.
void FunctionsScript::ShowCreatePanel() {
    clickSound();
    if (shows(m_state.CreatePanel)) {
        closePanel(m_state.CreatePanel);
        return;
    }
    SetCreateSliderValue();
    openPanel(m_state.CreatePanel);
}

void FunctionsScript::SetCreateSliderValue() {
    FunctionsState& s = m_state;
    Slider* slider = createSlider();
    if (!slider) return;
    const std::string room = m_services.settings.get(rules::roomSettingKey(ownPid()));
    // Without a range the slider keeps its old limits and step, and only the label is refreshed.
    if (const auto range = lobby::createSlider(room, ownChips(), slider->value())) {
        // The new range may lie wholly above or below the old one; the slider clamps in between.
        slider->setMinValue(range->minValue);
        slider->setMaxValue(range->maxValue);
        // Has to be stored before the label refresh below, which combines it with the slider's
        // value.
        s.step = range->step;
        slider->setValue(range->value);
    }
    refreshStakeLabel(slider->value());
}

void FunctionsScript::refreshStakeLabel(float value) {
    setText(m_state.CreateFormatTx, lobby::stakeText(value, m_state.step));
}

void FunctionsScript::CreateReq() {
    FunctionsState& s = m_state;
    Slider* slider = createSlider();
    if (!slider) return;
    clickSound();
    const rules::FriendGame options = createOptions();
    // Kept beyond this call: isDualGame reads dual from here to lay out the seats.
    s.gostergeli = options.gostergeli;
    s.seri = options.seri;
    s.dual = options.dual;
    // Closes the panel, given that it is still open at this point.
    ShowCreatePanel();
    turnListSpinner(kCreateSpinnerDelay, kCreateSpinnerTurns);
    const lobby::CreateRequest request =
        lobby::createRequest(lobby::sliderStake(slider->value(), s.step), options, ownChips());
    // The server has the last word and answers "hf"; the notice only warns first.
    if (request.notEnoughChips) ToastBox(lobby::kNotEnoughChipsText);
    // Stake and options come from what createRequest returned, not straight from the slider and
    // toggles.
    m_connection.send(wire::createTable(request.ucret, request.options.gostergeli,
                                        request.options.seri, request.options.dual));
}

// Entries 1 and 3 are hidden for a two-player table and shown again for any other; 0 and 2 are
// left as they are.
void FunctionsScript::isDualGame() {
    FunctionsState& s = m_state;
    setShown(s.playersObjArr[1], !s.dual);
    setShown(s.playersObjArr[3], !s.dual);
}

}  // namespace okey
