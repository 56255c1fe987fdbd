/*
 * Puts the table into its playing state when a hand starts, clears the tiles of a hand that is
 * over, and appends time-stamped lines to the table's chat log. The start message is parsed in
 * full before the controller's shared state and the scene are touched. Clearing tiles is a
 * separate step that the start does not call; it empties the same tile lists that drawing and
 * discarding maintain.
 */
#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/rules/table_options.h"
#include "platform/format/date_time_format.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/scroll_view.h"
#include "table/rules/middle_pile.h"
#include "table/rules/tile_face.h"
#include "table/seat_view.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kLogScrollSeconds = 0.4;
constexpr int kPairsButton = 2;

}  // namespace

void FunctionsScript::handStart(const json::Value& msg) {
    FunctionsState& s = m_state;
    // Everything the message carries is read first, so a bad number changes nothing.
    const int indicatorId = msg["gosterge"].toInt();
    // The okey is derived from the indicator's face, not sent on its own, so both conversions run
    // before the first change to the table.
    const int face = rules::indicatorFaceOf(indicatorId);
    const int okey = rules::okeyFaceFor(face);
    const std::string ucret = msg.text("ucret");
    // An empty stake is kept as empty text instead of being parsed, and the stake label then keeps
    // what it showed.
    const std::string stake =
        ucret.empty() ? std::string() : fmt::formatThousands(fmt::parseInt64(ucret));
    const std::string pot = fmt::formatThousands(msg["canak"].toInt64());

    m_services.audio.play("Audio/start");
    if (s.seat != 0) {
        setShown(s.StatusObj, false);
    } else {
        setText(childOf(s.StatusObj, 1), std::string(rules::kSpectatorText));
    }
    setShown(s.istakaMiniObj, false);
    s.playing = true;

    Node& indicator = *s.GostergeObj.get();
    StatusScript& record = statusScriptOf(indicator);
    // The record keeps both numbers as text: uniq the id of the tile itself, chip the face it
    // shows.
    record.uniq = std::to_string(indicatorId);
    record.chip = std::to_string(face);
    s.okey = okey;
    tilecolornum(indicator, face);
    setText(childOf(s.PullObj, 1), rules::pileTextAtHandStart(s.playerLen));
    if (!stake.empty()) setText(childOf(s.CanakObj, 1), stake);
    setText(childOf(s.CanakObj, 2), pot);

    tableNotice("<color=#cccccc81>Bu masada oyun başladı.</color>");
    m_services.tweener.scrollVertical(*s.GChatScrollRect->get<ScrollView>(), 0, kLogScrollSeconds)
        .ease(Ease::Linear);

    s.davet_edilenler.clear();
    setShown(s.DavetPanel, false);
    setText(childOf(s.dizObj, kPairsButton), "Çift\nGit");
    // Only a fully opaque panel is hidden here; one whose alpha is still below 1 is left as it is.
    if (const CanvasGroup* opened = groupOf(s.YerTPanel);
        opened && shows(s.YerTPanel) && opened->alpha() == 1)
        setShown(s.YerTPanel, false);
    // Spectators have seat 0, which would index before the first seat view.
    if (s.seat >= 1 && s.seat <= rules::kSeats)
        setShown(table::occupiedChild(s.playersObjArr[s.seat - 1], table::kPairsBadge), false);
    // A drop switches the rack's raycasts off for a moment, so the new hand turns them on without
    // waiting for that.
    if (CanvasGroup* rack = groupOf(s.istakaObj)) rack->setBlocksRaycasts(true);
}

void FunctionsScript::yeniStaka() {
    FunctionsState& s = m_state;
    // A handle may outlive its tile, hence the test; the list is cleared afterwards so that no
    // dead handles count as rack tiles.
    for (const NodeHandle& tile : s.tilesObjArr)
        if (tile) m_services.scene.destroy(*tile.get());
    s.tilesObjArr.clear();
    for (const NodeHandle& tile : s.endTilesArr)
        if (tile) m_services.scene.destroy(*tile.get());
    s.endTilesArr.clear();
    // The first slot stands for all of them: if it is hidden, the rest are not touched. Slots are
    // only deactivated and stay available for reuse.
    if (const NodeHandle first = childOf(s.CiftGitContent, 0); shows(first)) {
        for (const auto& slot : s.CiftGitContent->children()) slot->setActive(false);
    }
}

void FunctionsScript::tableNotice(std::string_view line) {
    Label* log = labelIn(m_state.GameChatLorem);
    if (!log) return;
    const LocalDateTime t = m_services.wallClock.now();
    const fmt::DateTime at{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond};
    std::string text = log->text();
    // The separator goes before the new line, so the log neither starts nor ends with a blank one.
    if (!text.empty()) text += '\n';
    text += "<size=22>[" + fmt::formatDateTime(at, "HH:mm") + "]</size> ";
    text += line;
    log->setText(std::move(text));
}

}  // namespace okey
