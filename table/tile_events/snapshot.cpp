#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/rules/table_options.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "table/rules/tile_face.h"
#include "table/tile_events/tile_handling.h"

namespace okey {

using namespace scene_access;

// A player or watcher who arrives while a hand runs is shown the table as it stands.
void FunctionsScript::tableSnapshot(const json::Value& msg) {
    FunctionsState& s = m_state;
    // Everything the message carries is read first, so a bad number changes nothing.
    const std::string indicatorId = msg.text("fgosterge");
    const int face = rules::indicatorFaceOf(fmt::parseInt32(indicatorId));
    const int okey = rules::okeyFaceFor(face);
    const std::string fucret = msg.text("fucret");
    const std::string stake =
        fucret.empty() ? std::string() : fmt::formatThousands(fmt::parseInt64(fucret));
    const std::string pot = fmt::formatThousands(msg["fcanak"].toInt64());
    tile_events::checkTurnSeat(s, msg);

    thirdScene();
    if (s.seat == 0) {
        setText(childOf(s.StatusObj, 1), std::string(rules::kSpectatorText));
    } else {
        // Seated in a running hand: seated back after a lost link. The banner goes, as it does
        // when a hand starts.
        setShown(s.StatusObj, false);
    }
    setShown(s.istakaMiniObj, false);
    s.playing = true;
    Node& indicator = *s.GostergeObj.get();
    StatusScript& record = statusScriptOf(indicator);
    record.uniq = indicatorId;
    record.chip = std::to_string(face);
    if (!stake.empty()) setText(childOf(s.CanakObj, 1), stake);
    setText(childOf(s.CanakObj, 2), pot);
    if (s.playerLen < 2) return;

    s.okey = okey;
    tilecolornum(indicator, face);
    setText(childOf(s.PullObj, 1), msg.text("ftilen"));
    whosTurn(msg);
}

}  // namespace okey
