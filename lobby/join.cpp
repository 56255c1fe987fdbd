/*
 * Turns taps on table rows and seats into messages to the server. A row tap is read back into join
 * options, which go into the shared state, and joinGame then checks the numbers, starts the list
 * spinner and sends the request after a short delay. A seat tap either takes the seat or, for a
 * player already seated between hands, opens the invitation panel.
 */
#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "lobby/rules/table_list.h"
#include "platform/format/integer_parse.h"
#include "platform/scene/canvas_group.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kJoinSpinnerDelay = 0.2;
constexpr int kJoinSpinnerTurns = 4;
// Taps on several rows in a row send only the last one.
constexpr double kJoinDelay = 0.5;

bool childShows(const Node& row, int i) {
    return i < row.childCount() && row.child(i)->active();
}

}  // namespace

void FunctionsScript::tableRowTapped(Node& row) {
    const StatusScript* record = row.get<StatusScript>();
    if (!record) return;
    const CanvasGroup* group = row.get<CanvasGroup>();
    const std::optional<lobby::TableJoin> join =
        lobby::joinFromRow({.uniq = record->uniq,
                            .chip = record->chip,
                            .fastIconShown = childShows(row, 4),
                            .indicatorIconShown = childShows(row, 5),
                            .interactable = !group || group->interactable()});
    if (!join) return;
    FunctionsState& s = m_state;
    s.seri = join->options.seri;
    s.gostergeli = join->options.gostergeli;
    s.dual = join->options.dual;
    setText(childOf(s.CanakObj, 2), join->potText);
    joinGame(join->gameId, join->ucret);
}

void FunctionsScript::joinGame(const std::string& gameId, const std::string& ucret) {
    // Both go out or show later; read now, so a bad one fails here and not inside the delay.
    const std::int64_t tableId = fmt::parseInt64(gameId);
    const std::string stakeText = lobby::joinStakeText(ucret);
    FunctionsState& s = m_state;
    turnListSpinner(kJoinSpinnerDelay, kJoinSpinnerTurns);
    // Ending the pending call is what drops an earlier tap: a second tap 0.3 s after the first
    // starts a new 0.5 s wait.
    s.DOLoading3.kill();
    s.DOLoading3 =
        m_services.tweener
            .delayedCall(kJoinDelay, whileAlive([this, tableId, gameId, ucret, stakeText] {
                             FunctionsState& st = m_state;
                             m_connection.send(wire::joinTable(tableId));
                             // Table id and stake are stored as the message goes out, so a tap
                             // that was replaced never sets them.
                             st.roomscriptgameid = gameId;
                             st.roomscriptscore = ucret;
                             setText(childOf(st.CanakObj, 1), stakeText);
                         }))
            .handle();
}

void FunctionsScript::joinPlayer(int seat) {
    FunctionsState& s = m_state;
    // Seat 0 means not seated. A seated player's tap is ignored while a hand is played.
    if (s.seat != 0) {
        if (s.playing) return;
        m_connection.send(wire::dlist());
        ShowDavetPanel();
        return;
    }
    m_connection.send(wire::takeSeat(seat));
}

}  // namespace okey
