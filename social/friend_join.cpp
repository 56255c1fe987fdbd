/*
 * Turns a press on an entry's in-game button into a join request. The button's record, filled by
 * FriendList::atTable, supplies table, stake, room and friend; these go into the shared state, the
 * carousel and room switch in the same call, and the request leaves when the spinner's turn
 * completes.
 */
#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "core/friend_game.h"
#include "core/status_script.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "social/friend_list.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kSpinnerDelay = 0.2;
constexpr int kSpinnerTurns = 4;
// The join goes out after one turn of the login spinner, once the room has switched.
constexpr double kJoinTurn = 0.6;

}  // namespace

void FriendList::joinFriendGame(Node& inGameButton) {
    FunctionsState& s = m_ctx.state;
    FunctionsScript& game = m_ctx.game;
    if (shows(s.VIREL)) {
        game.ToastBox("Başka oyunlara katılmak için masadan çıkmalısın.");
        return;
    }
    // This is the button's own record, not the entry's: uniq holds the game id, chip the stake and
    // nomre the room index.
    const StatusScript& record = *inGameButton.get<StatusScript>();
    // Checked by the message that set the button up; read again so a bad one cannot go out.
    const std::int64_t tableId = fmt::parseInt64(record.uniq);
    const std::string stake = fmt::formatThousands(fmt::parseInt64(record.chip));
    // The message counts rooms from 0, the carousel call from 1: room "2" becomes 3.
    const int room = fmt::parseInt32(record.nomre) + 1;
    const std::string friendId = record.playerid;

    s.roomscriptgameid = record.uniq;
    s.roomscriptscore = record.chip;
    if (const FriendGame* options = inGameButton.get<FriendGame>()) {
        s.seri = options->seri;
        s.gostergeli = options->gostergeli;
        s.dual = options->dual;
    }
    setText(childOf(s.CanakObj, 1), stake);
    game.turnListSpinner(kSpinnerDelay, kSpinnerTurns);
    s.friendclickrid = room;
    // A second press during the turn replaces the pending join.
    s.DOLoading3.kill();
    if (Node* spinner = s.LoginLoading.get()) {
        // Table and friend are captured by value, since the entry may be destroyed before the turn
        // ends.
        s.DOLoading3 = m_ctx.tweener.rotateZ(*spinner, -360, kJoinTurn)
                           .onComplete(m_ctx.guard([this, tableId, friendId] {
                               m_ctx.connection.send(wire::joinFriendTable(tableId, friendId));
                           }))
                           .handle();
    }
    // Here -1 means that no room is waiting to be switched to.
    if (s.friendclickrid != -1) {
        game.turnCarousel(s.friendclickrid, true);
        game.switchRoom(s.friendclickrid);
        s.friendclickrid = -1;
    }
}

}  // namespace okey
