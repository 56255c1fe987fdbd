/*
 * Shows three messages about playing for pairs: a win, a declaration and a repeated declaration.
 * Both declaration handlers resolve the seat before the toast, so if that throws, nothing has been
 * shown yet.
 */
#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "platform/format/thousands.h"
#include "platform/scene/rich_text.h"
#include "table/seat_view.h"
#include "table/tile_events/tile_handling.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr int kPairsButton = 2;

}  // namespace

// Points come first in `ciftw` and the name second, whereas `cg` leads with the name.
void FunctionsScript::pairsWon(const json::Value& msg) {
    const json::Value won = msg["ciftw"];
    const std::string points = fmt::formatThousands(won[0].toInt64());
    ToastBox(escapeRichText(won[1].text()) + " Çifte biterek " + points + " puan kazandı!");
}

// A player declared going for pairs; for the own seat the pairs button now opens the view of
// the opened tiles.
void FunctionsScript::goesPairs(const json::Value& msg) {
    FunctionsState& s = m_state;
    const json::Value declared = msg["cg"];
    // A `cg` with fewer than two elements or a null seat is dropped silently.
    if (declared.count() < 2 || declared[1].isNull()) return;
    const int seat = tile_events::seatOf(declared[1]);
    ToastBox(escapeRichText(declared[0].text()) + " Çifte gidiyor!");
    setShown(table::occupiedChild(s.playersObjArr[seat - 1], table::kPairsBadge), true);
    if (tile_events::isOwnSeat(s, declared[1].text()))
        setText(childOf(s.dizObj, kPairsButton), "Açılan\nTaşlar");
}

// The badge is switched on again even if it already shows; the pairs button keeps its text.
void FunctionsScript::alreadyGoingPairs(const json::Value& msg) {
    FunctionsState& s = m_state;
    const int seat = tile_events::seatOf(msg["cg"][1]);
    ToastBox("Zaten çifte gidiyorsunuz.");
    setShown(table::occupiedChild(s.playersObjArr[seat - 1], table::kPairsBadge), true);
}

}  // namespace okey
