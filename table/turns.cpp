/*
 * Shows whose turn it is and who sits where. whosTurn stops the previous countdown, hides the
 * rings and starts the new seat's ring, whose end sends the time-out. playerSit fills the seat
 * views from a message and, once the own seat is known, moves the views around it; playerDef
 * empties them again and puts them back for a watcher. They share the seat number, the seatanim
 * flag and the views, which are stored from index 0 while seats count from 1.
 */
#include <stdexcept>
#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "core/rules/short_texts.h"
#include "platform/format/integer_parse.h"
#include "platform/scene/image.h"
#include "table/seat_entries.h"
#include "table/seat_view.h"

namespace okey {

using namespace scene_access;
using namespace table;

namespace {

constexpr std::uint8_t kFastTurnSeconds = 15;
constexpr std::uint8_t kTurnSeconds = 25;
constexpr Vec3 kTurnNudge{0, 6, 0};
constexpr double kTurnNudgeSeconds = 0.7;
constexpr double kSeatMoveSeconds = 0.5;
constexpr float kSitPulseScale = 1.1f;
constexpr double kSitPulseSeconds = 0.3;

Image* turnRing(const NodeHandle& view) {
    const NodeHandle ring = occupiedChild(view, kTurnRing);
    return ring ? ring->get<Image>() : nullptr;
}

}  // namespace

void FunctionsScript::whosTurn(const json::Value& msg) {
    FunctionsState& s = m_state;
    const std::string t = msg.text("t");
    // When this is false the call only clears: countdown and rings stop, turnTime becomes 0, and
    // s.turn keeps its last value.
    const bool counts = !t.empty() && s.playerLen > 1;
    // The seat is checked before anything changes: it names the view whose ring runs.
    const std::uint8_t seat = counts ? fmt::parseByte(t) : 0;
    if (counts && (seat < 1 || seat > rules::kSeats)) throw std::out_of_range("turn of seat " + t);

    // A newer turn or a clear stops the old countdown without its time-out.
    s.turnTime = counts ? (s.seri ? kFastTurnSeconds : kTurnSeconds) : 0;
    // Killed before the rings are reset, or the running fill could write its old amount over the
    // 0.
    s.DOTurnFill.kill();
    for (const NodeHandle& view : s.playersObjArr) {
        if (Image* ring = turnRing(view)) ring->setFillAmount(0);
        setShown(occupiedChild(view, kTurnRing), false);
    }
    if (!counts) return;

    s.turn = seat;
    // Seat 3 is at index 2.
    const NodeHandle& view = s.playersObjArr[seat - 1];
    Image* ring = turnRing(view);
    // Without a ring the turn is still recorded, but no countdown runs and no time-out is sent
    // from here.
    if (!ring) return;
    setShown(occupiedChild(view, kTurnRing), true);
    Tweener& tweener = m_services.tweener;
    // A nudge under way settles first, and a seat still moving to its place gets there: a
    // rewind would leave it paused off its place, where discards are told apart by its y.
    tweener.killAll(*view.get(), true);
    tweener.punchPosition(*view.get(), kTurnNudge, kTurnNudgeSeconds, 0, 1);
    // The ring empties from 1 to 0 in turnTime seconds, 25 or, with s.seri, 15. The callback reads
    // the turn when it fires; a later whosTurn kills this fill before it stores another seat, so
    // the time-out names the seat whose ring ran out.
    s.DOTurnFill =
        tweener.fill(*ring, 0, s.turnTime)
            .from(1)
            .ease(Ease::InSine)
            .onComplete(whileAlive([this] { m_connection.send(wire::turnTimeout(m_state.turn)); }))
            .handle();
}

void FunctionsScript::turn(const json::Value& msg) {
    whosTurn(msg);
}

void FunctionsScript::playerSit(const json::Value& msg) {
    FunctionsState& s = m_state;
    const std::vector<PlayerEntry> entries = playerEntries(msg["oyuncu"]);
    // While no own seat is known the flag is cleared, so the next time the player sits down the
    // sequence below runs again.
    if (s.seat == 0) s.seatanim = false;
    StatusScript* own = ownRecord();
    for (const PlayerEntry& e : entries) {
        // An entry with a seat outside 1..4 is skipped, so the others in the message still show.
        if (e.p < 1 || e.p > rules::kSeats) continue;
        const NodeHandle& view = s.playersObjArr[e.p - 1];
        if (!view) continue;
        setText(occupiedChild(view, kSeatName), rules::dotSim(e.name));
        setText(occupiedChild(view, kSeatChips), e.chipLabel);
        setShown(childOf(view, kEmptySeat), false);
        setShown(occupiedPart(view), true);
        // This method only switches the badge on; playerDef hides it.
        if (e.mobile) setShown(occupiedChild(view, kMobileBadge), true);
        StatusScript& record = statusScriptOf(*view.get());
        record.nomre = e.name;
        record.uniq = e.uid;
        record.playerid = e.pid;
        record.chip = e.score;
        // The own entry is recognised by its uid. The seat is stored before the picture is chosen
        // below, so the same pass already treats this view as the own one.
        if (own && e.uid == own->uniq) {
            own->chip = e.score;
            setText(s.ChipButton, e.chipButton);
            s.seat = static_cast<std::uint8_t>(e.p);
        }
        if (e.p == s.seat) {
            showOwnPictureOnSeat(*view.get());
        } else {
            getImage(view);
        }
    }
    if (s.seat == 0 || s.seatanim) return;

    // The sit-down sequence, once per seating: the own seat turns to the bottom.
    s.seatanim = true;
    m_services.audio.play("Audio/sit");
    setText(childOf(s.StatusObj, 1), "Yeni Oyun Başlıyor...");
    Tweener& tweener = m_services.tweener;
    Node& banner = *s.StatusObj.get();
    // Two yoyo loops take the banner up to 1.1 and back; its z scale stays.
    tweener.scale(banner, {kSitPulseScale, kSitPulseScale, banner.localScale().z}, kSitPulseSeconds)
        .loops(2, LoopType::Yoyo)
        .ease(Ease::InBack);
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        const NodeHandle& view = s.playersObjArr[seat - 1];
        setText(childOf(view, kEmptySeat), "Davet");
        // The place depends on both the own seat and this one, so all four views turn around the
        // table together.
        const Vec2 to = placePosition(s, rules::seatPlace(s.seat, seat));
        tweener.localMove(*view.get(), {to.x, to.y, view->localPosition().z}, kSeatMoveSeconds);
    }
}

void FunctionsScript::playerDef() {
    FunctionsState& s = m_state;
    const bool seated = s.seat != 0;
    for (const NodeHandle& view : s.playersObjArr) {
        if (!view) continue;
        // Only a watcher gets this text; for a seated player the label keeps what playerSit wrote.
        if (!seated) setText(childOf(view, kEmptySeat), "otur");
        // Has to come before the next line, which shows the part in every view: here it still
        // tells the seats that were empty already from those being vacated.
        if (shows(childOf(view, kEmptySeat))) showNoGift(*view.get());
        setShown(childOf(view, kEmptySeat), true);
        setShown(occupiedPart(view), false);
        setShown(occupiedChild(view, kMobileBadge), false);
        // During a game the badge stays, even though the seat is emptied.
        if (!s.playing) setShown(occupiedChild(view, kPairsBadge), false);
        StatusScript& record = statusScriptOf(*view.get());
        record.nomre.clear();
        record.uniq = "0";
        record.chip = "0";
    }
    // A seated player keeps the arrangement that playerSit made around the own seat.
    if (seated) return;
    // A watcher sees the table as authored: seat 1 at the bottom.
    for (int seat = 1; seat <= rules::kSeats; ++seat) {
        const NodeHandle& view = s.playersObjArr[seat - 1];
        if (!view) continue;
        const Vec2 at = placePosition(s, rules::seatPlace(0, seat));
        view->setLocalPosition({at.x, at.y, view->localPosition().z});
    }
}

Vec3 FunctionsScript::PlayerLoc(const json::Value& msg) const {
    // The rule gives a seat counted from 1. A seat without a view answers with the origin.
    const NodeHandle& view = m_state.playersObjArr[rules::PlayerLoc(msg.text("f")) - 1];
    return view ? view->position() : Vec3{};
}

}  // namespace okey
