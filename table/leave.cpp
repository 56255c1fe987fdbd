#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "platform/format/format_error.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/scene/canvas_group.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr int kQuestion = 2;

// The stake as the leave texts show it; a stake that is not a whole number is shown as it came.
std::string stakeShown(const std::string& stake) {
    try {
        return fmt::formatThousands(fmt::parseInt64(stake));
    } catch (const fmt::FormatError&) {
        return stake;
    }
}

}  // namespace

// Leaving a running hand costs the stake, so a seated player is asked first.
void FunctionsScript::leaveClick() {
    FunctionsState& s = m_state;
    if (!s.playing || s.seat == 0) {
        m_connection.send(wire::leaveTable());
        return;
    }
    setText(childOf(s.leaveAskPanel, kQuestion),
            stakeShown(s.roomscriptscore) +
                " puan masada bırakılacak.\nMasadan ayrılmak istiyor musunuz ?");
    ShowleaveAskPanel();
}

// Opening clicks by itself; closing clicks too.
void FunctionsScript::ShowleaveAskPanel() {
    const NodeHandle& panel = m_state.leaveAskPanel;
    if (shows(panel)) {
        clickSound();
        closePanel(panel);
    } else {
        openPanel(panel);
    }
}

void FunctionsScript::leftTable(const json::Value& msg) {
    FunctionsState& s = m_state;
    if (s.seat != 0 && s.playing) {
        const std::string stake = stakeShown(s.roomscriptscore);
        ToastBox2(stake + " puanı bu masada bıraktın.");
        tableNotice("<color=#ffffff80>" + stake + " puanı masada bıraktın.</color>");
    }
    s.roomscriptscore.clear();
    s.roomscriptgameid.clear();
    s.reqStart = 0;
    s.playerLen = 0;
    s.seat = 0;
    s.playing = false;
    s.JSONSpec.reset();
    yeniStaka();
    setShown(s.VIREL, false);
    secondScene();
    whosTurn(msg["x"]);
}

void FunctionsScript::tableClosed(const json::Value&) {
    ToastBox2("Bu masa kapatıldı.");
    stopListSpinner();
}

// After a lost connection the table starts empty; the seat views are cleared only when a hand
// was left behind, as the next table's players list clears them anyway.
void FunctionsScript::resetTable() {
    FunctionsState& s = m_state;
    if (s.playing) {
        yeniStaka();
        playerDef();
    }
    // No countdown may outlive the table, or it would report a time-out to a table left behind;
    // and the next table's spectators are not compared with this one's.
    whosTurn(json::Value());
    s.JSONSpec.reset();
    s.playing = false;
    s.seat = 0;
    s.reqStart = 0;
    s.lastPlayerid.clear();
}

}  // namespace okey
