/*
 * Drives the panel that shows a player's statistics, with its friend, mute and report buttons.
 * statsReq opens the panel with a spinner and asks the server; the "ps" reply fills in the figures
 * and resets the buttons. The commands co, cox and sus then adjust those buttons, so they have to
 * be handled after "ps" for their changes to last. ShowStatsPanel is a toggle that callers use for
 * opening and closing alike. Nodes and visibility live in the shared FunctionsState; this class
 * itself keeps only the spinner's tween.
 */
#include "social/player_profile.h"

#include <functional>
#include <string_view>
#include <utility>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "core/status_script.h"
#include "platform/format/contains.h"
#include "platform/format/date_time_parse.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/scene/image.h"
#include "platform/scene/input_field.h"
#include "platform/scene/rich_text.h"
#include "social/rules/social_texts.h"
#include "social/social.h"

namespace okey {

using namespace scene_access;

namespace {

// StatsProfile's children.
constexpr int kPicture = 0;
constexpr int kName = 1;
constexpr int kChips = 2;
constexpr int kClose = 1;        // child of StatsPanel
constexpr int kReportInput = 1;  // child of ReportPanel
constexpr int kReportSend = 2;
// StatsFill needs this many children, in the order of the texts in panelStatsFill.
constexpr int kTexts = 8;
// The spinner turns once every 2 s, six times, should no figures come.
constexpr double kSpinTurn = 2;
// Six turns of 2 s make 12 s, after which the spinner hides itself.
constexpr int kSpinTurns = 6;
constexpr double kFold = 0.2;

// A time written with its zone is the device's local time of that moment; one without a zone is
// taken as written.
fmt::DateTime seenLocally(std::string_view text, const WallClock& clock) {
    // The offset is subtracted to reach UTC: 12:00 written with +180 minutes becomes 09:00 UTC,
    // which a device one hour ahead of UTC shows as 10:00.
    const fmt::ZonedDateTime written = fmt::parseZonedDateTime(text);
    if (!written.utcOffsetMinutes) return written.dateTime;
    const fmt::DateTime& w = written.dateTime;
    const LocalDateTime utc =
        addMilliseconds({w.year, w.month, w.day, w.hour, w.minute, w.second, w.millisecond},
                        -*written.utcOffsetMinutes * 60'000LL);
    const LocalDateTime l = clock.localFromUtc(utc);
    return {l.year, l.month, l.day, l.hour, l.minute, l.second, l.millisecond};
}

// A node without a label gives an empty text, on which friendButton sends nothing.
std::string labelText(const NodeHandle& n) {
    const Label* label = labelIn(n);
    return label ? label->text() : std::string();
}

}  // namespace

PlayerProfile::PlayerProfile(SocialContext& ctx) : m_ctx(ctx) {
    Commands& c = ctx.commands;
    c.on("ps", [this](const json::Value& msg) { panelStatsFill(msg); });
    c.onCom("co", [this](const json::Value&) { viewedIsNoFriend(); });
    c.onCom("cox", [this](const json::Value&) { viewedIsFriend(); });
    c.onCom("sus", [this](const json::Value&) { muted(); });

    const FunctionsState& s = ctx.state;
    const auto click = [&ctx](const NodeHandle& button, std::function<void()> action) {
        buttonOf(button)->onClick.addListener(ctx.guard(std::move(action)));
    };
    click(childOf(s.StatsPanel, kClose), [this] { ShowStatsPanel(); });
    // Friend and mute buttons send their message first and then close the panel through the
    // toggle.
    click(s.FriendAddButton, [this] {
        friendButton();
        ShowStatsPanel();
    });
    click(s.QuietButton, [this] {
        muteButton();
        ShowStatsPanel();
    });
    click(s.ReportButton, [this] { foldReport(); });
    click(childOf(s.ReportPanel, kReportSend), [this] { sendReport(); });
}

// Expects the panel closed, since ShowStatsPanel would close an open one.
void PlayerProfile::statsReq(const std::string& playerid) {
    // Read first: a view with no player behind it opens nothing.
    const std::int64_t id = fmt::parseInt64(playerid);
    ShowStatsPanel();
    m_ctx.connection.send(wire::stats(id));
}

// Opening hides what belongs to the player viewed before and starts the spinner; the figures
// appear only when panelStatsFill shows StatsContent.
void PlayerProfile::ShowStatsPanel() {
    FunctionsState& s = m_ctx.state;
    Node& panel = *s.StatsPanel.get();
    if (!panel.active()) {
        setShown(s.NameCContent, false);
        setShown(s.QuietButton, false);
        setShown(s.ReportPanel, false);
        Node& spinner = *s.StatsLoading.get();
        spinner.setActive(true);
        // A spinner left from an earlier opening would hide the loading sign at its own end, in
        // the middle of this wait.
        m_spinner.kill();
        const NodeHandle handle = s.StatsLoading;
        m_spinner = m_ctx.tweener.rotateZ(spinner, -360, kSpinTurn)
                        .loops(kSpinTurns, LoopType::Incremental)
                        .onComplete([handle] { setShown(handle, false); })
                        .handle();
        // Slides in and fades in with the panels' common motion, its click included.
        m_ctx.game.openPanel(s.StatsPanel);
    } else {
        m_ctx.game.clickSound();
        // Hidden on closing, so the next opening does not show the old figures while it waits for
        // new ones.
        setShown(s.StatsContent, false);
        Node& report = *s.ReportPanel.get();
        // Folded flat at once, without the tween foldReport uses; x and z keep their scale.
        report.setLocalScale({report.localScale().x, 0, report.localScale().z});
        setShown(s.NameChangeButton, false);
        m_ctx.game.closePanel(s.StatsPanel);
    }
}

// Fills name, chips and picture from the view that was tapped, without waiting for the server. The
// chips are parsed before the header changes. Without a record nothing changes; without a
// `picture`, or an image on it, the old picture stays.
void PlayerProfile::fillHeader(const Node& view, const Node* picture) {
    const StatusScript* record = view.get<StatusScript>();
    if (!record) return;
    const std::string chips = fmt::formatThousands(fmt::parseInt64(record->chip));
    Node& header = *m_ctx.state.StatsProfile.get();
    setText(header.child(kName)->handle(), record->nomre);
    setText(header.child(kChips)->handle(), chips);
    const Image* from = picture ? picture->get<Image>() : nullptr;
    Image* to = header.child(kPicture)->get<Image>();
    if (from && to) to->showPictureOf(*from);
}

// The figures come from the inner "ps" object, while lastseen and sv. are read from the message
// itself. An empty lastseen leaves its line empty.
void PlayerProfile::panelStatsFill(const json::Value& msg) {
    FunctionsState& s = m_ctx.state;
    const json::Value ps = msg["ps"];
    // Everything is read before the panel changes: a figure that is no number changes nothing.
    const std::int64_t win = ps["win"].toInt();
    const std::int64_t lost = ps["lost"].toInt();
    const std::string share = social::winShareText(win, lost);
    const std::int64_t maxwin = ps["maxwin"].toInt64();
    const std::int64_t maxchip = ps["maxchip"].toInt64();
    const std::string lastseen = msg.text("lastseen");
    const std::string seen =
        lastseen.empty()
            ? std::string()
            : social::lastSeenText(seenLocally(lastseen, m_ctx.wallClock), m_ctx.wallClock.now());

    // Back to the state for an unknown relation: the button stays hidden until co or cox tells
    // whether the player is a friend.
    setShown(s.FriendAddButton, false);
    setText(s.FriendAddButton, "Arkadaş Ekle");
    // The first text is the number of games: 30 won and 20 lost give 50 there and 20 in the third.
    // The id is escaped so that markup in it is shown as text.
    const std::string texts[kTexts] = {fmt::formatThousands(win + lost),
                                       share,
                                       fmt::formatThousands(lost),
                                       fmt::formatThousands(maxwin),
                                       fmt::formatThousands(maxchip),
                                       seen,
                                       "Nu: " + escapeRichText(ps.text("id")),
                                       msg.text("sv.")};
    Node& fill = *s.StatsFill.get();
    for (int i = 0; i < kTexts; ++i) setText(fill.child(i)->handle(), texts[i]);
    // The reply ends the spinner before its six turns are over.
    m_spinner.kill();
    setShown(s.StatsLoading, false);
    setShown(s.StatsContent, true);
    setText(s.QuietButton, "Sustur");
}

// Sets no label of its own; it relies on the one panelStatsFill has put on the button.
void PlayerProfile::viewedIsNoFriend() {
    setShown(m_ctx.state.FriendAddButton, true);
    setShown(m_ctx.state.QuietButton, true);
}

void PlayerProfile::viewedIsFriend() {
    setText(m_ctx.state.FriendAddButton, "Arkadaşı Sil");
    setShown(m_ctx.state.FriendAddButton, true);
    setShown(m_ctx.state.QuietButton, false);
}

void PlayerProfile::muted() {
    setText(m_ctx.state.QuietButton, "Konuştur");
}

// The label decides what is sent, so its wording is part of the logic: a new text has to keep
// "Ekle" for a request and "Sil" for a removal. Neither message carries a player id.
void PlayerProfile::friendButton() {
    const std::string label = labelText(m_ctx.state.FriendAddButton);
    if (fmt::contains(label, "Ekle")) {
        m_ctx.connection.send(wire::friendRequest());
    } else if (fmt::contains(label, "Sil")) {
        m_ctx.connection.send(wire::friendRemoval());
    }
}

void PlayerProfile::muteButton() {
    m_ctx.connection.send(wire::mute());
}

// A folded panel stays active with a y scale of 0, so both active and scale are needed to tell
// whether it is open.
void PlayerProfile::foldReport() {
    Node& report = *m_ctx.state.ReportPanel.get();
    if (report.active() && report.localScale().y != 0) {
        m_ctx.tweener.scaleY(report, 0, kFold);
    } else {
        report.setActive(true);
        m_ctx.tweener.scaleY(report, 1, kFold).from(0);
    }
}

// Closes the statistics panel even when the input is empty, but then sends nothing. The closing
// leaves the input's text alone, so it can still be read afterwards; once sent it is cleared for
// the next report.
void PlayerProfile::sendReport() {
    FunctionsState& s = m_ctx.state;
    m_ctx.game.clickSound();
    if (shows(s.StatsPanel)) ShowStatsPanel();
    InputField& input = *s.ReportPanel->child(kReportInput)->get<InputField>();
    if (input.text().empty()) return;
    m_ctx.game.ToastBox("Bidiriniz dikkate alınıp inceleme yapılacaktır.");
    m_ctx.connection.send(wire::report(input.text()));
    input.setText("");
}

// The names by which the rest of the client opens the panel.
void FunctionsScript::ShowStatsPanel() {
    m_social->profile.ShowStatsPanel();
}
void FunctionsScript::statsReq(const std::string& playerid) {
    m_social->profile.statsReq(playerid);
}
void FunctionsScript::fillStatsHeader(const Node& view, const Node* picture) {
    m_social->profile.fillHeader(view, picture);
}

}  // namespace okey
