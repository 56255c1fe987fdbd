/*
 * Runs the leaderboards drawer of the lobby. The constructor binds the nodes, gives the entries
 * their records and taps, then wires buttons, tabs and the three server replies. Opening the
 * drawer or selecting the weekly or tecrube tab sends a request; the reply comes in through
 * Commands, is parsed into plain Entry values and only then written to the rows by fill. fill also
 * stores the player's ids in the row's StatusScript, from which leaderStatsReq later asks for that
 * player's statistics. Whether the drawer is open is not stored but read from the panel's height.
 */
#include "social/leader_script.h"

#include <algorithm>
#include <cstddef>

#include "core/controller/functions_script.h"
#include "core/controller/node_bindings.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "core/rules/short_texts.h"
#include "core/status/status_click.h"
#include "core/status_script.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "platform/scene/toggle.h"
#include "social/social.h"

namespace okey {

using namespace scene_access;

namespace {

// The drawer is open above this line and closed below it.
constexpr float kOpenLine = -93;
// ShowLeadersPanel and close compare the panel's y with kOpenLine, so kOpenY has to stay above -93
// and kClosedY below it.
constexpr float kOpenY = -21;
constexpr float kClosedY = -330;
constexpr double kOpenDelay = 0.1;
constexpr double kOpenSeconds = 0.4;
constexpr double kCloseSeconds = 0.3;
// Children of an entry.
constexpr int kNumber = 1;
constexpr int kName = 2;
constexpr int kRank = 3;
// Entries shown of each reply, and where the lists begin in them.
constexpr std::size_t kShown = 31;
// A full reply of kShown entries fills each board exactly: 3 podium places and 28 rows, 31 weekly
// rows, or 1 header entry and 30 tecrube rows. With a larger kShown and no more rows, the fill
// methods would index past the children the constructor checked.
constexpr std::size_t kPodium = 3;
constexpr int kLeaderRows = 28;
constexpr int kWeeklyRows = 31;
constexpr int kTecrubeRows = 30;

// Parsing and writing back leaves plain decimal text, so later code can parse it again without
// failing; a value that is no number fails here.
std::string integerText(const json::Value& v) {
    return std::to_string(fmt::parseInt64(v.text()));
}

}  // namespace

// The layout checks come before the listeners and commands that capture `this`, so a missing node
// throws while none of those is registered.
LeaderScript::LeaderScript(SocialContext& ctx) : m_ctx(ctx) {
    Node& root = m_ctx.scene.root();
    const auto bind = [&root](std::string_view field, const std::string& path, Needs needs) {
        return bindNode(root, field, "LOBBYSCREEN/*LeadersPanel" + path, needs).handle();
    };
    LeadersPanel = bind("LeadersPanel", "", Needs::Node);
    ButtonLeaders =
        bindNode(root, "ButtonLeaders", "LOBBYSCREEN/*ButtonLeaders", Needs::Button).handle();
    ButtonClose = bind("ButtonClose", "/ButtonClose", Needs::Button);
    LeadersToggle = bind("LeadersToggle", "/*LeadersToggle", Needs::Toggle);
    WeeklyToggle = bind("WeeklyToggle", "/*WeeklyToggle", Needs::Toggle);
    TecrubeToggle = bind("TecrubeToggle", "/*TecrubeToggle", Needs::Toggle);
    LiderlerScroll = bind("LiderlerScroll", "/LiderlerScroll", Needs::Fading);
    WeeklyScroll = bind("WeeklyScroll", "/WeeklyScroll", Needs::Fading);
    TecrubeScroll = bind("TecrubeScroll", "/TecrubeScroll", Needs::Fading);
    First3Lead = bind("First3Lead", "/First3Lead", Needs::Fading);
    First1Week = bind("First1Week", "/First1Week", Needs::Fading);
    First1Tecrube = bind("First1Tecrube", "/First1Tecrube", Needs::Fading);
    contentLeader = bind("contentLeader", "/*contentLeader", Needs::Node);
    contentWeekly = bind("contentWeekly", "/*contentWeekly", Needs::Node);
    contentTecrube = bind("contentTecrube", "/*contentTecrube", Needs::Node);

    // Every entry the rankings fill: the podium, the two header entries and the list rows.
    std::vector<Node*> views;
    // Collects `count` children starting at `from`. The holder needs from + count of them:
    // First1Week and First1Tecrube need 2, because their entry is child 1. The fill methods use
    // the same indexes without testing them again.
    const auto take = [&](const NodeHandle& holder, std::string_view field, int from, int count) {
        if (holder->childCount() < from + count)
            throw LayoutBindingError("the layout's " + std::string(field) + " holds fewer than " +
                                     std::to_string(from + count) + " entries");
        for (int i = from; i < from + count; ++i) views.push_back(holder->child(i));
    };
    take(First3Lead, "First3Lead", 0, static_cast<int>(kPodium));
    take(First1Week, "First1Week", 1, 1);
    take(First1Tecrube, "First1Tecrube", 1, 1);
    take(contentLeader, "contentLeader", 0, kLeaderRows);
    take(contentWeekly, "contentWeekly", 0, kWeeklyRows);
    take(contentTecrube, "contentTecrube", 0, kTecrubeRows);
    const StatusClick::Handler click = m_ctx.guard(
        [game = &m_ctx.game](Node& view, Node& target) { game->statusClick(view, target); });
    // Number, name and badge are checked here for every entry, which is why fill can write to them
    // without a test.
    for (Node* view : views) {
        const std::string where = view->name();
        bindNode(*view, where + " number", "#1", Needs::Label);
        bindNode(*view, where + " name", "#2", Needs::Label);
        bindNode(*view, where + " rank badge", "#3", Needs::Image);
        clickableStatus(*view, click);
    }

    for (const NodeHandle& button : {ButtonLeaders, ButtonClose})
        buttonOf(button)->onClick.addListener(m_ctx.guard([this] { ShowLeadersPanel(); }));
    const auto onTab = [this](const NodeHandle& tab, auto selected) {
        // A toggle reports being switched off too. Only the tab switched on acts; otherwise the
        // tab being left would bring its own list back.
        tab->getInChildren<Toggle>()->onValueChanged.addListener(m_ctx.guard([selected](bool on) {
            if (on) selected();
        }));
    };
    onTab(LeadersToggle, [this] { showTab(LiderlerScroll, First3Lead); });
    onTab(WeeklyToggle, [this] {
        m_ctx.connection.send(wire::weekly());
        showTab(WeeklyScroll, First1Week);
    });
    onTab(TecrubeToggle, [this] {
        m_ctx.connection.send(wire::tecrube());
        showTab(TecrubeScroll, First1Tecrube);
    });

    Commands& c = ctx.commands;
    c.on("leaders", [this](const json::Value& msg) { fillLeadersPanel(msg); });
    c.on("weekly", [this](const json::Value& msg) { fillweeklyPanel(msg); });
    c.on("tecrube", [this](const json::Value& msg) { fillTecrubePanel(msg); });
}

bool LeaderScript::tabOn(const NodeHandle& tab) const {
    return tab->getInChildren<Toggle>()->isOn();
}

// Goes by the height the panel has now, also in mid-slide: at -200 a press opens it, at -50 it
// closes it. m_slide holds the one running slide and is killed before a new one starts, so two
// never pull the panel in different directions. Exactly on the line, only the click and the pulse
// happen.
void LeaderScript::ShowLeadersPanel() {
    m_ctx.game.clickSound();
    m_ctx.game.pressPulse(ButtonLeaders);
    Node& panel = *LeadersPanel.get();
    const float y = panel.localPosition().y;
    if (y < kOpenLine) {
        m_ctx.connection.send(tabOn(WeeklyToggle) ? wire::weekly() : wire::leaders());
        // The closing slide deactivates the panel at its end, so it has to be activated again
        // before it slides up.
        panel.setActive(true);
        m_slide.kill();
        m_slide = m_ctx.tweener.localMoveY(panel, kOpenY, kOpenSeconds).delay(kOpenDelay).handle();
    } else if (y > kOpenLine) {
        m_slide.kill();
        // Out of sight it needs no drawing and takes no pointer.
        m_slide = m_ctx.tweener.localMoveY(panel, kClosedY, kCloseSeconds)
                      .onComplete([panel = LeadersPanel] { setShown(panel, false); })
                      .handle();
    }
}

// Going through ShowLeadersPanel brings its click sound and pulse along. The test keeps that
// toggle from opening a closed drawer.
void LeaderScript::close() {
    if (LeadersPanel->localPosition().y > kOpenLine) ShowLeadersPanel();
}

// The six views stay active and are switched by their canvas groups. Alpha alone would only stop
// the drawing; a hidden list would still take the pointer from the one shown.
void LeaderScript::showTab(const NodeHandle& list, const NodeHandle& header) {
    for (const NodeHandle& n :
         {LiderlerScroll, First3Lead, WeeklyScroll, First1Week, TecrubeScroll, First1Tecrube}) {
        const bool shown = n == list || n == header;
        CanvasGroup& group = *groupOf(n);
        group.setAlpha(shown ? 1 : 0);
        group.setInteractable(shown);
        group.setBlocksRaycasts(shown);
    }
}

// Copies one ranking entry out of the reply without touching the scene. The ids, the score and the
// optional figure go through integerText, so a bad one throws here; the name is taken as it is.
// Without a figureKey the figure stays empty.
LeaderScript::Entry LeaderScript::entry(const json::Value& e, const char* figureKey) {
    Entry out;
    out.name = e.text("name");
    out.uid = integerText(e["uid"]);
    const std::string playerid = e.text("playerid");
    // A row without a player opens nothing when tapped.
    out.playerid = playerid.empty() ? std::string() : integerText(e["playerid"]);
    out.score = integerText(e["score"]);
    if (figureKey) out.figure = integerText(e[figureKey]);
    return out;
}

// Parses the whole list before the caller writes a row, which keeps a bad entry near the end from
// leaving a half-changed board. Of 50 entries the first 31 are read, of 5 all 5.
std::vector<LeaderScript::Entry> LeaderScript::entries(const json::Value& list,
                                                       const char* figureKey) {
    if (!list.isArray()) throw json::JsonError("a ranking that is no list");
    std::vector<Entry> out;
    const std::size_t n = std::min(list.count(), kShown);
    for (std::size_t i = 0; i < n; ++i) out.push_back(entry(list.at(i), figureKey));
    return out;
}

// Writes one entry to its row and its record. Without a `rank` the badge keeps its text. The
// record is complete before getImage gets the view, and its chip holds the score even where the
// row shows another figure.
void LeaderScript::fill(Node& view, const Entry& e, const std::string& number,
                        const std::optional<std::string>& rank) {
    setText(view.child(kName)->handle(), rules::dotSim(e.name));
    setText(view.child(kNumber)->handle(), number);
    if (rank) setText(view.child(kRank)->handle(), *rank);
    StatusScript& record = statusScriptOf(view);
    record.nomre = e.name;
    record.uniq = e.uid;
    record.playerid = e.playerid;
    record.chip = e.score;
    view.setActive(true);
    m_ctx.game.getImage(view.handle());
}

// The first three entries go to the podium, the rest to the list: index 3 is row 0 with place 4,
// index 30 is row 27, the last.
void LeaderScript::fillLeadersPanel(const json::Value& msg) {
    const std::vector<Entry> all = entries(msg["leaders"], nullptr);
    const Color badges[kPodium] = {blue, yellow, red};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string place = std::to_string(i + 1);
        if (i < kPodium) {
            Node& view = *First3Lead->child(static_cast<int>(i));
            fill(view, all[i], rules::subScore(all[i].score), place);
            view.child(kRank)->get<Image>()->setColor(badges[i]);
        } else {
            fill(*contentLeader->child(static_cast<int>(i - kPodium)), all[i],
                 rules::subScore(all[i].score), place);
        }
    }
}

// List and winner are both parsed before the first row changes. Rows show the weeklystart figure,
// and index and row number agree, since no entry of the list goes to the header.
void LeaderScript::fillweeklyPanel(const json::Value& msg) {
    const std::vector<Entry> all = entries(msg["weekly"], "weeklystart");
    // Last week may have had no winner: an entry without a name.
    const json::Value last = msg["lastweek"];
    const bool hasWinner = !last.text("name").empty();
    const Entry winner = hasWinner ? entry(last, "weeklystart") : Entry{};
    for (std::size_t i = 0; i < all.size(); ++i) {
        fill(*contentWeekly->child(static_cast<int>(i)), all[i], rules::subScore(all[i].figure),
             std::to_string(i + 1));
    }
    Node& lastWeek = *First1Week->child(1);
    if (hasWinner) {
        fill(lastWeek, winner, rules::subScore(winner.figure), std::nullopt);
    } else {
        // The entry is hidden and its record emptied, so an earlier winner's ids do not stay
        // behind. The empty player id opens nothing in leaderStatsReq, while chip and uniq keep
        // the form of a number.
        StatusScript& record = statusScriptOf(lastWeek);
        record.nomre.clear();
        record.playerid.clear();
        record.chip = "0";
        record.uniq = "0";
        lastWeek.setActive(false);
    }
}

// The first entry goes to the header, so the list starts one behind: index 1 is row 0 and shows
// place 2, index 30 is row 29, the last.
void LeaderScript::fillTecrubePanel(const json::Value& msg) {
    const std::vector<Entry> all = entries(msg["tecrube"], "total");
    for (std::size_t i = 0; i < all.size(); ++i) {
        // This cannot fail halfway through the rows, because the figure already passed through
        // integerText.
        const std::string total = fmt::formatThousands(fmt::parseInt64(all[i].figure));
        if (i == 0) {
            fill(*First1Tecrube->child(1), all[i], rules::subScore(all[i].score),
                 "TOPLAM " + total + " OYUN");
        } else {
            fill(*contentTecrube->child(static_cast<int>(i - 1)), all[i],
                 rules::subScore(all[i].score), total + " • " + std::to_string(i + 1));
        }
    }
}

// The record that fill wrote supplies the player id; a view without a record is ignored.
void LeaderScript::leaderStatsReq(Node& view) {
    const StatusScript* record = view.get<StatusScript>();
    if (!record) return;
    // Read first: an entry whose player id is no number opens nothing.
    const std::int64_t id = fmt::parseInt64(record->playerid);
    m_ctx.game.pressPulse(view.handle());
    // ShowStatsPanel is a toggle, so calling it while the panel is shown would close it.
    if (!shows(m_ctx.state.StatsPanel)) m_ctx.game.ShowStatsPanel();
    if (tabOn(LeadersToggle)) {
        m_ctx.connection.send(wire::leadersStats(id));
    } else if (tabOn(WeeklyToggle)) {
        m_ctx.connection.send(wire::weeklyStats(id));
    } else {
        m_ctx.connection.send(wire::tecrubeStats(id));
    }
}

// The names by which the click dispatch and the login screen reach the drawer.
void FunctionsScript::leaderStatsReq(Node& view) {
    m_social->leaders.leaderStatsReq(view);
}
void FunctionsScript::closeLeaders() {
    m_social->leaders.close();
}

}  // namespace okey
