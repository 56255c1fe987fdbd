#include <algorithm>
#include <string_view>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "platform/format/contains.h"
#include "platform/format/integer_parse.h"
#include "platform/scene/image.h"
#include "platform/scene/label.h"

namespace okey {

using namespace scene_access;

namespace {

// The picture of a list entry: the first image inside its child 0.
const Node* pictureIn(const Node& view) {
    if (view.childCount() == 0) return nullptr;
    const Image* image = view.child(0)->getInChildren<Image>();
    return image ? image->node() : nullptr;
}

// The seat a free seat view asks for: its name carries the seat's digit. The order of the test
// is the game's: a name with several digits gives the first of 2, 3, 4, 1 that it holds.
int seatOf(std::string_view name) {
    for (const char digit : {'2', '3', '4', '1'})
        if (name.find(digit) != std::string_view::npos) return digit - '0';
    return 0;
}

constexpr int kOccupied = 1;

}  // namespace

void FunctionsScript::statusClick(Node& view, Node& target) {
    const StatusScript* found = view.get<StatusScript>();
    if (!found) return;
    // A copy: a branch may refill the view it came from.
    const StatusScript record = *found;
    const std::string& own = view.name();

    // Views of a player open his statistics.
    if (fmt::contains(own, "ProfileObject") && !record.playerid.empty()) {
        statsReq(record.playerid);
        fillStatsHeader(view, pictureIn(view));
        // Only the own profile offers the name change; its button opens the name box.
        setShown(m_state.NameChangeButton, true);
    } else if (fmt::contains(own, "preFriend") || fmt::contains(own, "Spector")) {
        statsReq(record.playerid);
        fillStatsHeader(view, pictureIn(view));
    } else if (fmt::contains(own, "PreLeader") && !record.playerid.empty()) {
        leaderStatsReq(view);
        fillStatsHeader(view, pictureIn(view));
    }

    // Then what the pointer was on: an icon of a table row, the row, a seat, a badge...
    const std::string& hit = target.name();
    if (hit == "Goz") {
        const Node* row = target.parent();
        const StatusScript* table = row ? row->get<StatusScript>() : nullptr;
        if (table) m_connection.send(wire::goz(fmt::parseInt64(table->uniq)));
    } else if (hit == "Seri") {
        ToastBox("Seri oyun");
    } else if (hit == "Gostergeli") {
        ToastBox("Göstergeli oyun");
    } else if (hit == "Locked") {
        ToastBox("Bu masada oyun başlamış");
    } else if (fmt::contains(own, "PreList") && !record.uniq.empty()) {
        tableRowTapped(view);
    } else if (fmt::contains(own, "Player")) {
        const NodeHandle occupied = childOf(view.handle(), kOccupied);
        const int seat = seatOf(own);
        if (!shows(occupied) && seat != 0) {
            joinPlayer(seat);
        } else {
            statsReq(record.playerid);
            const NodeHandle avatar = childOf(occupied, 0);
            fillStatsHeader(view, avatar ? pictureIn(*avatar.get()) : nullptr);
        }
    } else if (fmt::contains(own, "Image_phone (i)")) {
        ToastBox2("Virel okey mobil uygulaması");
    } else if (fmt::contains(hit, "Button (i) (DavetSent)")) {
        inviteClicked(target, record);
    } else if (fmt::contains(own, "InputFieldChat") || view.handle() == m_state.chatInputField) {
        openChatKeyboard();
    }
}

}  // namespace okey
