/*
 * Handles the lobby's rooms: entering one, turning the carousel to one, and showing locks and
 * player counts on the room entries. switchRoom lets the rules decide from the player's chips, and
 * an accepted room is requested, remembered in the settings and covered by the list spinner. The
 * spinner has a single handle in the shared state, so starting or stopping it ends the one before.
 */
#include "core/rules/rooms.h"

#include <array>
#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "lobby/rules/table_list.h"
#include "lobby/swipe_script.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kRoomSpinnerDelay = 1;
constexpr int kRoomSpinnerTurns = 5;
constexpr double kSpinnerTurnSeconds = 3;

}  // namespace

void FunctionsScript::switchRoom(int room) {
    FunctionsState& s = m_state;
    // Recorded before the rules decide, so a refused room is held here too.
    s.currentRoomid = room;
    std::string name;
    // Rooms count from 1 and the array from 0, so room 3 is entry 2. The range test guards the
    // index; outside it the rules get an empty name.
    if (room >= 1 && room <= rules::kRoomCount) {
        if (const NodeHandle& entry = s.preroomObjArr[static_cast<std::size_t>(room - 1)])
            name = roomNameOf(*entry.get());
    }
    const rules::RoomSwitch decision = rules::switchRoom(room, ownChips(), name);
    if (decision.refusal) {
        ToastBox(*decision.refusal);
        return;
    }
    if (!decision.request) return;
    m_connection.send(wire::room(room));
    // Reached for an accepted request alone, so a refused room never replaces the remembered one.
    // The key is built from the player's own id.
    m_services.settings.set(rules::roomSettingKey(ownPid()), std::to_string(room));
    // Five turns of 3 s: without an answer the spinner goes away after 15 s of turning.
    turnListSpinner(kRoomSpinnerDelay, kRoomSpinnerTurns);
}

// The carousel's component is put on its node at start-up.
void FunctionsScript::turnCarousel(int room, bool fast) {
    SwipeScript& carousel = *m_state.SwipeScript->get<SwipeScript>();
    if (fast) {
        carousel.FastindexSelector(room);
    } else {
        carousel.indexSelector(room);
    }
}

std::string FunctionsScript::carouselRoomName(const std::string& index) const {
    return m_state.SwipeScript->get<SwipeScript>()->roomId(index);
}

void FunctionsScript::checkRoomLock() {
    // Lock k belongs to room k + 1. On each entry child 1 is the lock and child 0 the count label.
    const auto locks = rules::roomLocks(ownChips());
    for (std::size_t k = 0; k < locks.size(); ++k)
        setShown(childOf(m_state.preroomObjArr[k], 1), locks[k]);
}

void FunctionsScript::roomPlayerCounts(const json::Value& msg) {
    const json::Value counts = msg["ioo"];
    // Every count is read before any label changes, so a bad one leaves them all as they were.
    std::array<std::string, rules::kRoomCount> texts;
    for (std::size_t k = 0; k < texts.size(); ++k)
        texts[k] = lobby::roomPlayerCountText(counts.at(k).text());
    for (std::size_t k = 0; k < texts.size(); ++k)
        setText(childOf(m_state.preroomObjArr[k], 0), texts[k]);
}

// The list spinner appears after `delay` and stops by itself after its turns, should no answer
// come; the answer stops it sooner.
void FunctionsScript::turnListSpinner(double delay, int turns) {
    FunctionsState& s = m_state;
    s.DOLoading2.kill();
    // The callbacks hold this handle and not the controller, so they do not depend on its
    // lifetime.
    const NodeHandle handle = s.GamelistLoading;
    s.DOLoading2 = m_services.tweener.rotateZ(*handle.get(), -360, kSpinnerTurnSeconds)
                       .ease(Ease::Linear)
                       .loops(turns, LoopType::Incremental)
                       .delay(delay)
                       .onStart([handle] { setShown(handle, true); })
                       .onComplete([handle] { setShown(handle, false); })
                       .handle();
}

void FunctionsScript::stopListSpinner() {
    setShown(m_state.GamelistLoading, false);
    // Ending the tween also covers the delay: a spinner still waiting to start is not shown after
    // the answer.
    m_state.DOLoading2.kill();
}

}  // namespace okey
