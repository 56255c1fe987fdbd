#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/status/status_click.h"
#include "lobby/effect_script.h"
#include "lobby/swipe_script.h"
#include "platform/format/integer_parse.h"
#include "platform/scene/label.h"

namespace okey {

using namespace scene_access;

namespace {

// Every view that stands for a player or a table answers clicks through the one dispatch.
void makeClickable(Node& view, const StatusClick::Handler& handler) {
    clickableStatus(view, handler);
}

// The seat views and their mobile badges, which have a notice of their own.
void makeSeatClickable(Node& seat, const StatusClick::Handler& handler) {
    makeClickable(seat, handler);
    if (Node* badge = seat.find("Image_phone (i)")) makeClickable(*badge, handler);
}

// A table's name was typed by another player: it shows as written, never as markup.
void plainName(Node& row) {
    if (row.childCount() == 0) return;
    if (auto* name = row.child(0)->get<Label>()) name->setRichText(false);
}

}  // namespace

void FunctionsScript::setUpLobby() {
    FunctionsState& s = m_state;
    const StatusClick::Handler click =
        whileAlive([this](Node& view, Node& target) { statusClick(view, target); });

    makeClickable(*s.ProfileObject.get(), click);
    for (const NodeHandle& seat : s.playersObjArr) makeSeatClickable(*seat.get(), click);
    makeClickable(*s.chatInputField.get(), click);

    // The rows the list was made with, and a copy of the first (the template of the rows a
    // longer list adds) kept before any list touches it.
    s.preListRows.clear();
    for (const auto& row : s.ContentPreList->children()) {
        makeClickable(*row, click);
        plainName(*row);
        s.preListRows.push_back(row->handle());
    }
    s.preListShelf = std::make_shared<Node>("PreListShelf");
    Node& copy = m_services.scene.instantiate(*s.PreList.get(), *s.preListShelf);
    makeClickable(copy, click);
    plainName(copy);

    Node& carousel = *s.SwipeScript.get();
    auto& swipe = carousel.get<okey::SwipeScript>() ? *carousel.get<okey::SwipeScript>()
                                                    : carousel.add<okey::SwipeScript>();
    swipe.setUp(m_services.tweener, whileAlive([this](int room) { switchRoom(room); }));
    // The lobby's two soft lights drift for as long as the program runs. Their motion alone is
    // drawn at the lower decoration rate: an idle lobby otherwise redraws most of the screen at
    // the full frame rate for two soft gradients moving a few pixels.
    Node& lights = *s.sp_stArr[0]->parent();
    lights.setDecorative(true);
    addEffect(lights, s.sp_stArr[0], s.sp_stArr[1], m_services.tweener);
}

StatusScript* FunctionsScript::ownRecord() const {
    return m_state.ProfileObject->get<StatusScript>();
}

// Before the login reply there are no chips; a count that is not a number counts as none too, so
// every room stays closed rather than a tap failing.
std::int64_t FunctionsScript::ownChips() const {
    const StatusScript* own = ownRecord();
    if (!own || own->chip.empty()) return 0;
    try {
        return fmt::parseInt64(own->chip);
    } catch (const fmt::FormatError&) {
        return 0;
    }
}

std::string FunctionsScript::ownPid() const {
    const StatusScript* own = ownRecord();
    return own ? own->playerid : std::string();
}

}  // namespace okey
