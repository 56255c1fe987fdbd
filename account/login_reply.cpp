#include <cstdint>
#include <optional>
#include <string>

#include "account/profile_texts.h"
#include "account/stored_keys.h"
#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/rules/rooms.h"
#include "core/status_script.h"
#include "platform/format/format_error.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/scene/canvas_group.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kLobbyAfterLogin = 2;

}  // namespace

void FunctionsScript::onlineCount(const json::Value& msg) {
    const std::int32_t online = fmt::parseInt32(msg.text("io"));
    setText(m_state.onlineTx, fmt::formatThousands(online) + " Kişi Online!");
}

// Fills the own profile at once; the lobby takes over from the login screen two seconds later,
// in the room the player was in last time. It runs again on every later reply (a reconnect).
void FunctionsScript::loginReply(const json::Value& msg) {
    FunctionsState& s = m_state;
    const std::string name = msg.text("name");
    const std::string score = msg.text("score");
    const std::string pid = msg.text("pid");
    // Read before anything changes, so a reply with a broken score changes nothing.
    const std::int64_t chips = fmt::parseInt64(score);
    Node& profile = *s.ProfileObject.get();
    showPlainText(profile.child(1), name);
    StatusScript& record = statusScriptOf(profile);
    record.uniq = msg.text("uid");
    record.playerid = pid;
    record.nomre = name;
    record.chip = score;
    setText(s.ChipButton, fmt::formatThousands(chips));
    checkRoomLock();
    if (!shows(s.LOBBYSCREEN)) {
        // Laid out unseen under the login screen; unseen, it must not take the player's taps.
        CanvasGroup* lobby = groupOf(s.LOBBYSCREEN);
        lobby->setAlpha(0);
        lobby->setBlocksRaycasts(false);
        setShown(s.LOBBYSCREEN, true);
    }
    m_services.tweener.delayedCall(kLobbyAfterLogin, whileAlive([this, pid] { enterLobby(pid); }));
}

void FunctionsScript::enterLobby(const std::string& pid) {
    FunctionsState& s = m_state;
    secondScene();
    getImage(s.ProfileObject);
    const std::string key = rules::roomSettingKey(pid);
    int room = rules::storedRoomOrDefault(std::nullopt);
    try {
        if (m_services.settings.has(key))
            room = rules::storedRoomOrDefault(m_services.settings.get(key));
    } catch (const fmt::FormatError&) {
        // A kept room that is no number must not keep the player out of the lobby.
        log("kept room unreadable, room 1 instead");
    }
    turnCarousel(room);
    switchRoom(room);
}

}  // namespace okey
