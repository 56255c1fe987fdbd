/*
 * Tells the table what changed between the stored spectator list and the new one, then redraws the
 * rows. The new list and a copy of the message are made before anything is shown; the copy then
 * replaces `JSONSpec`, and the rows are filled last. The comparison goes by position and reports
 * at most one arrival and one departure or seating per message.
 */
#include <memory>
#include <string>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/status/status_click.h"
#include "platform/scene/rich_text.h"
#include "table/seat_entries.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr int kRowName = 1;

// The side notice understands tags; a name shows there exactly as its player typed it.
std::string asTyped(const std::string& name) {
    return escapeRichText(name);
}

}  // namespace

// Who came to watch, who sat down and who left is told by comparing the list with the last one.
void FunctionsScript::spectatorsList(const json::Value& msg) {
    FunctionsState& s = m_state;
    const std::vector<table::SpectatorEntry> now = table::spectatorEntries(msg["izleyici"]);
    // Serialising and parsing again gives the stored list a document of its own that outlives this
    // message.
    auto saved = std::make_shared<const json::Document>(json::Document::parse(msg.serialize()));
    const std::vector<table::SpectatorEntry> before =
        s.JSONSpec ? table::spectatorEntries(s.JSONSpec->root()["izleyici"])
                   : std::vector<table::SpectatorEntry>();
    const std::string own = ownPid();

    // Only the last entry is taken for a newcomer, and only if the list grew or none was stored
    // before.
    if (!now.empty() && now.back().pid != own && (!s.JSONSpec || before.size() < now.size()))
        ToastBox2(asTyped(now.back().name) + " masaya katıldı.");
    if (s.JSONSpec) {
        for (std::size_t k = 0; k < before.size(); ++k) {
            const table::SpectatorEntry& was = before[k];
            if (s.lastPlayerid == was.pid && was.pid != own) {
                ToastBox2(asTyped(was.name) + " masaya oturdu.");
                m_services.audio.play("Audio/sit");
                break;
            }
            // With A, B, C before and A, C now, k = 1 finds C where B was and reports B; without
            // the break, C would be reported too, as k = 2 is past the new end.
            if ((k >= now.size() || now[k].pid != was.pid) && s.lastPlayerid != was.pid) {
                ToastBox2(asTyped(was.name) + " masadan ayrıldı.");
                break;
            }
        }
    }
    s.JSONSpec = std::move(saved);

    const NodeHandle rows = childOf(s.SpectorRect, 0);
    if (!rows) return;
    // Shown rows run from 0 without a gap, so the first hidden one ends the sweep.
    for (std::size_t k = now.size(); k < static_cast<std::size_t>(rows->childCount()); ++k) {
        Node& row = *rows->child(static_cast<int>(k));
        if (!row.active()) break;
        row.setActive(false);
    }
    const bool chatShows = shows(s.ChatPanel);
    // A spectator's row opens his profile like a seat does.
    const StatusClick::Handler click =
        whileAlive([this](Node& view, Node& target) { statusClick(view, target); });
    for (std::size_t k = 0; k < now.size() && k < static_cast<std::size_t>(rows->childCount());
         ++k) {
        Node& row = *rows->child(static_cast<int>(k));
        const table::SpectatorEntry& e = now[k];
        StatusScript& record = clickableStatus(row, click);
        record.nomre = e.name;
        record.uniq = e.uid;
        record.playerid = e.pid;
        record.chip = e.score;
        setText(childOf(row.handle(), kRowName), e.name);
        if (chatShows) getImage(row.handle());
        row.setActive(true);
    }
}

}  // namespace okey
