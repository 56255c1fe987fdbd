/*
 * Announces the bonus, credits it and plays the animation. The message's numbers and the new
 * balance are worked out before the first toast, so a bad number or an overflow changes nothing.
 * The balance is kept as plain digits in the seat's `StatusScript`, and the chip label is redrawn
 * from it. The flying copy joins no tile list, and the end of its flight destroys it.
 */
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/rules/short_texts.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/scene/rich_text.h"
#include "table/seat_view.h"
#include "table/tile_events/flying_tile.h"
#include "table/tile_events/tile_handling.h"

namespace okey {

using namespace scene_access;

namespace {

// The copy starts beside the indicator.
constexpr float kCopyOffsetX = 63;
constexpr float kCopyOffsetY = 15;
constexpr float kSwingDegrees = -30;
constexpr double kSwingSeconds = 0.5;
constexpr int kSwings = 4;  // there and back twice: two seconds
// Has to equal kSwings times kSwingSeconds, 4 * 0.5 = 2, or the flight would start mid-swing or
// after a pause.
constexpr double kFlightDelay = 2;
constexpr double kFlightSeconds = 0.5;

std::int64_t addChips(std::int64_t had, std::int64_t won) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // The bounds are tested by subtraction because a signed sum that overflows is undefined: with
    // had = max - 5 and won = 10, had exceeds max - 10 and this throws.
    if ((won > 0 && had > max - won) || (won < 0 && had < min - won))
        throw std::overflow_error("chips " + std::to_string(had) + " + " + std::to_string(won));
    return had + won;
}

}  // namespace

// A player showed the indicator: his bonus is told, added to his chips at once, and a copy of
// the indicator swings beside the pile and then flies to him.
void FunctionsScript::indicatorBonus(const json::Value& msg) {
    FunctionsState& s = m_state;
    const json::Value e = msg["doGosterge"][0];
    const std::string name = e.text("name");
    const std::int64_t k = e["k"].toInt64();
    const std::string won = fmt::formatThousands(k);
    const std::string pot = fmt::formatThousands(e["canak"].toInt64());
    const int winner = tile_events::seatOf(e["s"]);
    const NodeHandle& view = s.playersObjArr[winner - 1];
    StatusScript* record = view ? &statusScriptOf(*view.get()) : nullptr;
    // A seat without a view still gets the notices below, but no balance is parsed and no copy
    // flies.
    const std::int64_t chips = record ? addChips(fmt::parseInt64(record->chip), k) : 0;

    ToastBox(escapeRichText(name) + " gösterge yaparak " + won + " puan kazandı.");
    setText(childOf(s.CanakObj, 2), pot);
    if (tile_events::isOwnSeat(s, e.text("s")))
        tableNotice("<color=#DBAB54>" + won + " gösterge kazancınız.</color>");
    if (!record) return;
    record->chip = std::to_string(chips);
    setText(table::occupiedChild(view, table::kSeatChips), rules::subScore(record->chip));

    Node& indicator = *s.GostergeObj.get();
    const Vec3 beside = indicator.localPosition();
    Node& copy = tile_events::makeFlyingTile(
        m_services.scene, s, {beside.x + kCopyOffsetX, beside.y + kCopyOffsetY, beside.z});
    const Label& shown = tile_events::tileNumber(indicator);
    Label& number = tile_events::tileNumber(copy);
    number.setText(shown.text());
    number.setColor(shown.color());
    m_services.audio.play("Audio/chip");
    Tweener& tweener = m_services.tweener;
    // An even number of yoyo legs brings the copy back to its starting angle before it flies off.
    tweener.rotateZ(copy, kSwingDegrees, kSwingSeconds)
        .loops(kSwings, LoopType::Yoyo)
        .ease(Ease::InBack);
    tweener.move(copy, view->position(), kFlightSeconds)
        .delay(kFlightDelay)
        .ease(Ease::InOutBack)
        .onComplete([&scene = m_services.scene, flying = copy.handle()] {
            if (Node* n = flying.get()) scene.destroy(*n);
        });
}

}  // namespace okey
