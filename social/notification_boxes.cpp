/*
 * Builds the notification boxes that slide into the column at the right edge. Friend requests,
 * invitations and big wins share create, which clones a template, slides it in and wires its
 * countdown, accept and decline; the caller then fills in person, picture and message. Such a box
 * lives until its countdown ends or it is declined, and is then destroyed. The players box is
 * instead one lasting node that tablePlayers refills, shows and hides. Callbacks that run later
 * hold node handles and test them, since a box may be gone by then.
 */
#include "social/notification_boxes.h"

#include <memory>
#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "core/friend_game.h"
#include "core/rules/table_options.h"
#include "core/status_script.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/scene/button.h"
#include "platform/scene/image.h"
#include "platform/scene/vertical_layout.h"
#include "social/friend_entry.h"
#include "social/rules/social_texts.h"

namespace okey {

using namespace scene_access;

namespace {

// Children of a box.
constexpr int kDecoration = 0;
// person() returns this child, and its StatusScript carries the ids of whoever the box is about.
constexpr int kPerson = 1;  // picture 0, name 1, message 2
constexpr int kAccept = 2;
constexpr int kDecline = 3;

// The column's x: boxes rest at 0 and wait outside the canvas at 555; a declined one leaves
// further, to 945.
constexpr float kInside = 0;
constexpr float kOutside = 555;
constexpr float kDeclined = 945;
constexpr double kSlideIn = 0.3;
constexpr double kSlideOut = 0.2;
// Not shorter than either slide into the column, 0.3 s for a new box and 0.4 s for the players
// box, so the layout comes back once the box has arrived.
constexpr double kLayoutPause = 0.4;
constexpr float kCountFrom = 11;
constexpr double kCountSeconds = 10;
// full() asks for more than this: with 5 children another invitation still gets in, with 6 it does
// not.
constexpr int kMostBoxes = 5;
// The players box.
constexpr int kGozRows = 4;
constexpr double kGozSlideIn = 0.4;
constexpr double kGozStays = 9;
constexpr double kGozSlideOut = 0.7;
// The white of the message after its bold number.
constexpr std::string_view kWhite = "</b><color=white>";

}  // namespace

NotificationBoxes::NotificationBoxes(SocialContext& ctx) : m_ctx(ctx) {
    Commands& c = ctx.commands;
    c.on("freq", [this](const json::Value& msg) { friendRequest(msg); });
    c.on("dav", [this](const json::Value& msg) { invitation(msg); });
    c.on("goz", [this](const json::Value& msg) { tablePlayers(msg); });
}

int NotificationBoxes::count() const {
    return m_ctx.state.BoxContent->childCount();
}

bool NotificationBoxes::full() const {
    return count() > kMostBoxes;
}

Node& NotificationBoxes::person(Node& box) const {
    return *box.child(kPerson);
}

// Places the column once, then switches its layout off for kLayoutPause. A column without a layout
// component needs no pause.
void NotificationBoxes::holdLayout() {
    Node& column = *m_ctx.state.BoxContent.get();
    VerticalLayout* layout = column.get<VerticalLayout>();
    if (!layout) return;
    // Placed once now, so a new box slides in at its own height of the column.
    layout->layout();
    layout->setEnabled(false);
    const NodeHandle handle = column.handle();
    // The component is looked up again through the handle when the pause ends, as the column may
    // have gone in the meantime.
    m_ctx.tweener.delayedCall(kLayoutPause, [handle] {
        if (!handle) return;
        if (VerticalLayout* again = handle->get<VerticalLayout>()) {
            again->setEnabled(true);
            again->layout();
        }
    });
}

// Returns the box already moving, for the caller to fill. `accept` may be null, as it is for a big
// win.
Node& NotificationBoxes::create(std::function<void()> accept) {
    FunctionsState& s = m_ctx.state;
    Tweener& tweener = m_ctx.tweener;
    Node& box = m_ctx.scene.instantiate(*s.BoxReqest.get(), *s.BoxContent.get());
    box.setActive(true);
    holdLayout();
    // Comes after holdLayout, which has set the box's height in the column; this moves x only,
    // from 555 to 0.
    tweener.localMoveX(box, kInside, kSlideIn).from(kOutside).ease(Ease::Linear);

    const NodeHandle handle = box.handle();
    Scene& scene = m_ctx.scene;
    // Slides to x, and with `gone` is destroyed there.
    const auto slide = m_ctx.guard([&tweener, &scene, handle](float x, bool gone) {
        if (!handle) return;
        Tween& move = tweener.localMoveX(*handle.get(), x, kSlideOut);
        if (gone)
            move.onComplete([&scene, handle] {
                if (handle) scene.destroy(*handle.get());
            });
    });
    Node& acceptButton = *box.child(kAccept);
    const NodeHandle countLabel = acceptButton.handle();
    setText(acceptButton, std::to_string(social::countdownShown(kCountFrom)));
    // Runs evenly from 11 to 0 in 10 s, so it stands at 5.5 after 5 s. Its end slides the box out
    // and destroys it. The handle is shared so that the decline button can stop it.
    auto countdown = std::make_shared<TweenHandle>(
        tweener
            .value(kCountFrom, 0, kCountSeconds,
                   [countLabel](float value) {
                       if (countLabel)
                           setText(*countLabel.get(),
                                   std::to_string(social::countdownShown(value)));
                   })
            .ease(Ease::Linear)
            .onComplete([slide] { slide(kOutside, true); })
            .handle());

    // Shared rather than captured by value: a copied listener would otherwise carry a flag of its
    // own.
    auto accepted = std::make_shared<bool>(false);
    buttonOf(acceptButton.handle())
        ->onClick.addListener(m_ctx.guard([accept = std::move(accept), accepted, slide] {
            // The box slides away at once but counts on out of sight; a second tap meanwhile
            // does nothing.
            if (*accepted) return;
            *accepted = true;
            // Runs after the flag is set, so a tap arriving during the call cannot accept twice.
            if (accept) accept();
            // Moves the box without destroying it. The countdown is deliberately left running, as
            // its end is what removes an accepted box.
            slide(kOutside, false);
        }));
    buttonOf(box.child(kDecline)->handle())->onClick.addListener(m_ctx.guard([countdown, slide] {
        // Stopped first, or the countdown could end during the slide and pull the box towards 555
        // while it leaves for 945.
        countdown->kill();
        slide(kDeclined, true);
    }));
    return box;
}

// Takes the first element of the list. The accept button sends the id captured here and does not
// read the box's record.
void NotificationBoxes::friendRequest(const json::Value& msg) {
    const json::Value request = msg["freq"].at(0);
    const std::string uid = request.text("uid");
    const std::string id = request.text("id");
    const std::string name = request.text("name");
    m_ctx.playIfQuiet("Audio/notify");
    Node& box = create(m_ctx.guard([this, id] { m_ctx.connection.send(wire::acceptFriend(id)); }));
    Node& who = person(box);
    StatusScript& record = statusScriptOf(who);
    record.uniq = uid;
    record.playerid = id;
    m_ctx.game.getImage(who.handle());
    setText(*who.child(1), name);
    setText(*who.child(2), "<b>Arkadaşlık isteği gönderdi</b>");
}

void NotificationBoxes::invitation(const json::Value& msg) {
    if (full()) return;
    const json::Value invite = msg["dav"].at(0);
    const std::string gameId = invite.text("gameId");
    const std::string uid = invite.text("uid");
    const std::string stake = invite.text("u");
    // Read before the box exists: a table id or stake that is no number fails the message.
    fmt::parseInt64(gameId);
    const std::string stakeText = fmt::formatThousands(fmt::parseInt64(stake));
    const rules::FriendGame options =
        rules::friendGameFromFields(invite.text("s"), invite.text("g"), invite.text("d"));

    m_ctx.playIfQuiet("Audio/notify");
    // joinGame gets only the table id and the stake, so the three table options are put into the
    // shared state before the call. They are captured as values and stay those of this invitation,
    // whatever arrives later.
    Node& box = create(m_ctx.guard([this, gameId, stake, options] {
        FunctionsState& s = m_ctx.state;
        s.seri = options.seri;
        s.gostergeli = options.gostergeli;
        s.dual = options.dual;
        m_ctx.game.joinGame(gameId, stake);
    }));
    Node& who = person(box);
    StatusScript& record = statusScriptOf(who);
    // In an invitation's record playerid holds the table's id, not a player's; the inviting player
    // is in uniq.
    record.playerid = gameId;
    record.uniq = uid;
    record.chip = stake;
    m_ctx.game.getImage(who.handle());
    box.add<FriendGame>().setOptions(options);
    setText(*who.child(1), invite.text("n"));
    // kWhite closes the bold part opened before the number and starts the white part, which the
    // end of this text closes.
    setText(*who.child(2), "<b>" + stakeText + std::string(kWhite) + " Chip oyun daveti</color>");
}

// `entry` is a friend's row and must carry a StatusScript. full() is not tested here.
void NotificationBoxes::bigWin(const Node& entry, std::int64_t gain) {
    m_ctx.audio.play("Audio/chip");
    Node& box = create(nullptr);
    Node& who = person(box);
    const StatusScript& friendRecord = *entry.get<StatusScript>();
    StatusScript& record = statusScriptOf(who);
    record.uniq = friendRecord.uniq;
    record.playerid = friendRecord.playerid;
    // The picture is copied from the friend's row instead of going through getImage; if either
    // side has no image, the box keeps the template's.
    const Image* from = entry.child(social::kPicture)->getInChildren<Image>();
    Image* to = who.child(0)->getInChildren<Image>();
    if (from && to) to->showPictureOf(*from);
    // There is nothing to accept, so the button is hidden, but the countdown attached to it still
    // removes the box.
    box.child(kAccept)->setActive(false);
    if (box.child(kDecoration)->childCount() > 0)
        box.child(kDecoration)->child(0)->setActive(false);
    setText(*who.child(1), friendRecord.nomre);
    setText(*who.child(2),
            "<b>" + fmt::formatThousands(gain) + std::string(kWhite) + " Chip Kazandı!</color>");
}

// Refills the same box for each reply. With 2 players, rows 0 and 1 are filled and rows 2 and 3
// hidden; players beyond the fourth are left out.
void NotificationBoxes::tablePlayers(const json::Value& msg) {
    FunctionsState& s = m_ctx.state;
    const json::Value players = msg["goz"];
    Node& box = *s.BoxGoz.get();
    Tweener& tweener = m_ctx.tweener;
    // The hide still waiting from an earlier showing would otherwise cut this one short.
    m_gozHide.kill();
    tweener.killAll(box);
    Node& rows = *box.child(1);
    for (int i = 0; i < kGozRows && i < rows.childCount(); ++i) {
        Node& row = *rows.child(i);
        const json::Value player =
            static_cast<std::size_t>(i) < players.count() ? players.at(i) : json::Value();
        const std::string name = player.text("name");
        if (name.empty()) {
            row.setActive(false);
            setText(*row.child(1), "");
            continue;
        }
        setText(*row.child(1), name);
        StatusScript& record = statusScriptOf(row);
        record.nomre = name;
        record.uniq = player.text("uid");
        record.playerid = player.text("pid");
        record.chip = player.text("score");
        m_ctx.game.getImage(row.handle());
        row.setActive(true);
    }
    // Moved to the end and activated before holdLayout, so the one placement made there already
    // counts the box in its new position.
    box.setAsLastSibling();
    box.setActive(true);
    holdLayout();
    tweener.localMoveX(box, kInside, kGozSlideIn).from(kOutside).ease(Ease::Linear);
    const NodeHandle handle = box.handle();
    // The wait counts from now: the box starts to leave after 9 s and is hidden at 9.7 s. It is
    // hidden, not destroyed, because the next reply uses it again.
    m_gozHide = tweener.localMoveX(box, kOutside, kGozSlideOut)
                    .delay(kGozStays)
                    .onComplete([handle] { setShown(handle, false); })
                    .handle();
}

}  // namespace okey
