#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/rules/short_texts.h"
#include "core/rules/table_options.h"
#include "lobby/rules/create_request.h"
#include "lobby/rules/create_slider.h"
#include "lobby/rules/table_list.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/scene/slider.h"

namespace okey {

using namespace scene_access;

namespace {

// The own table opens half a second after the answer, once the seat shows the player.
constexpr double kOwnTableDelay = 0.5;

// A seat view: the empty seat 0 (its pill reads "Davet" once seated), the occupied seat 1 with
// the avatar 0, name 1, chips 2 and the mobile badge 4.
constexpr int kEmptySeat = 0;
constexpr int kOccupied = 1;
constexpr int kSeatName = 1;
constexpr int kSeatChips = 2;
constexpr int kMobileBadge = 4;

void clearText(const NodeHandle& n) {
    setText(n, "");
}

}  // namespace

// The status line and the table's kind, in words and in icons.
void FunctionsScript::showTableOptions(const std::string& status,
                                       const rules::FriendGame& options) {
    FunctionsState& s = m_state;
    setText(childOf(s.StatusObj, 1), status);
    setText(childOf(s.StatusObj, 2), rules::tableTypeText(options));
    setShown(childOf(s.Sgiconc, 0), options.seri);
    setShown(childOf(s.Sgiconc, 1), options.gostergeli);
}

void FunctionsScript::tableCreated(const json::Value&) {
    FunctionsState& s = m_state;
    Slider* slider = createSlider();
    const std::int64_t stake = slider ? lobby::sliderStake(slider->value(), s.step) : 0;
    const StatusScript* own = ownRecord();
    const std::string chipsText = own ? rules::subScore(own->chip.empty() ? "0" : own->chip) : "0";

    playerDef();
    s.playing = false;
    s.seat = 1;
    s.reqStart = 0;
    s.lastPlayerid.clear();

    if (Node* seat = s.playersObjArr[0].get()) {
        showOwnPictureOnSeat(*seat);
        setShown(childOf(s.playersObjArr[0], kEmptySeat), false);
        const NodeHandle occupied = childOf(s.playersObjArr[0], kOccupied);
        setShown(occupied, true);
        if (s.isMobile != 0) setShown(childOf(occupied, kMobileBadge), true);
        setText(childOf(occupied, kSeatName), rules::dotSim(own ? own->nomre : ""));
        setText(childOf(occupied, kSeatChips), chipsText);
        if (own) {
            StatusScript& record = statusScriptOf(*seat);
            record.nomre = own->nomre;
            record.uniq = own->uniq;
            record.playerid = own->playerid;
            record.chip = own->chip;
        }
    }
    clearText(s.GostergeObj);
    clearText(s.PullObj);
    setShown(s.StatusObj, true);
    setText(childOf(s.CanakObj, 1), fmt::formatThousands(stake));
    setText(childOf(s.CanakObj, 2), "0");
    s.roomscriptscore = std::to_string(stake);
    // The own table is of the kind the panel's toggles say.
    showTableOptions(std::string(rules::kWaitingForOpponentsText), createOptions());
    for (const NodeHandle& view : s.playersObjArr) {
        setText(childOf(view, kEmptySeat), "Davet");
        if (view) showNoGift(*view.get());
    }
    isDualGame();
    if (const NodeHandle rows = childOf(s.SpectorRect, 0)) {
        for (const auto& row : rows->children()) {
            if (!row->active()) break;
            row->setActive(false);
        }
    }
    m_services.tweener.delayedCall(kOwnTableDelay, whileAlive([this] {
                                       stopListSpinner();
                                       thirdScene();
                                   }));
}

void FunctionsScript::joinAccepted(const json::Value& msg) {
    FunctionsState& s = m_state;
    // The answer may describe the table, as a seat given back after a lost link does: the
    // client then knows it without having picked it from the list.
    if (msg.nonEmpty("gameId")) {
        const std::string stakeText = lobby::joinStakeText(msg.text("ucret"));
        fmt::parseInt64(msg.text("gameId"));
        s.roomscriptgameid = msg.text("gameId");
        s.roomscriptscore = msg.text("ucret");
        s.seri = msg.text("seri") == "1";
        s.gostergeli = msg.text("gostergeli") == "1";
        s.dual = msg.text("dual") == "1";
        setText(childOf(s.CanakObj, 1), stakeText);
    }
    playerDef();
    clearText(s.GostergeObj);
    clearText(s.PullObj);
    setShown(s.StatusObj, true);
    isDualGame();
    showTableOptions(std::string(rules::kSpectatorText),
                     {.seri = s.seri, .gostergeli = s.gostergeli, .dual = s.dual});
    stopListSpinner();
    thirdScene();
}

void FunctionsScript::stakeRefused(const json::Value&) {
    ToastBox(lobby::kStakeRefusedText);
    stopListSpinner();
}

void FunctionsScript::handRunningRefused(const json::Value&) {
    ToastBox(lobby::kHandRunningText);
    stopListSpinner();
}

}  // namespace okey
