#include "social/invitations.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "core/status/status_click.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/scene/image.h"
#include "social/social.h"

namespace okey {

using namespace scene_access;

namespace {

// Children of a row, and of its invite button.
constexpr int kChips = 1;
constexpr int kName = 2;
constexpr int kInvite = 3;
constexpr int kIcon = 1;
// The server may list more players than fit: the rows from 0 to 50 are filled at most.
constexpr std::size_t kMostRows = 51;
constexpr double kFade = 0.2;
constexpr std::string_view kInviteLabel = "Davet Et";
constexpr std::string_view kSentLabel = "Gönderildi";

struct Candidate {
    std::string name, sid, uid;
    std::int64_t score = 0;
};

bool invited(const FunctionsState& s, const std::string& playerid) {
    return std::find(s.davet_edilenler.begin(), s.davet_edilenler.end(), playerid) !=
           s.davet_edilenler.end();
}

}  // namespace

Invitations::Invitations(SocialContext& ctx) : m_ctx(ctx) {
    ctx.commands.on("davlist", [this](const json::Value& msg) { candidates(msg); });
    // Each invite button carries its own record and answers through the one click dispatch.
    const StatusClick::Handler click = m_ctx.guard(
        [game = &m_ctx.game](Node& view, Node& target) { game->statusClick(view, target); });
    for (const auto& row : m_ctx.state.DavetContent->children()) {
        statusScriptOf(*row);
        clickableStatus(*row->child(kInvite), click);
    }
}

void Invitations::ShowDavetPanel() {
    m_ctx.game.togglePanel(m_ctx.state.DavetPanel);
}

void Invitations::candidates(const json::Value& msg) {
    FunctionsState& s = m_ctx.state;
    Node& rows = *s.DavetContent.get();
    const json::Value list = msg["davlist"];
    const std::size_t count = list.count();
    const std::size_t filled =
        std::min({count, kMostRows, static_cast<std::size_t>(rows.childCount())});
    // Every row to fill is read first: a bad chip count changes no row.
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < filled; ++i) {
        const json::Value c = list.at(i);
        candidates.push_back(
            {c.text("name"), c.text("sid"), c.text("uid"), fmt::parseInt64(c.text("score"))});
    }

    for (std::size_t k = count; k < static_cast<std::size_t>(rows.childCount()); ++k) {
        Node& row = *rows.child(static_cast<int>(k));
        if (!row.active()) break;
        row.setActive(false);
    }
    Tweener& tweener = m_ctx.tweener;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        Node& row = *rows.child(static_cast<int>(i));
        Node& button = *row.child(kInvite);
        // A player invited since the last reset keeps his row on "sent" across refreshes.
        const bool sent = invited(s, c.sid);
        setText(button.handle(), std::string(sent ? kSentLabel : kInviteLabel));
        button.child(kIcon)->setActive(!sent);
        tweener.killAll(button);
        tweener.fadeImage(*button.get<Image>(), sent ? 0 : 1, kFade);
        setText(row.child(kName)->handle(), c.name);
        setText(row.child(kChips)->handle(), fmt::formatThousands(c.score));
        StatusScript& record = statusScriptOf(row);
        record.playerid = c.sid;
        record.uniq = c.uid;
        statusScriptOf(button).playerid = c.sid;
        row.setActive(true);
        m_ctx.game.getImage(row.handle());
    }
}

void Invitations::inviteClicked(Node& button, const StatusScript& record) {
    Label* label = button.getInChildren<Label>();
    const bool sent = label && label->text().find(kSentLabel) != std::string::npos;
    // Read first: a row that was never filled has no player to invite.
    if (!sent) m_ctx.connection.send(wire::invite(fmt::parseInt64(record.playerid)));
    if (label) label->setText(std::string(kSentLabel));
    m_ctx.tweener.killAll(button);
    if (auto* image = button.get<Image>()) image->setColor(Color::rgb255(28, 30, 33, 0));
    if (button.childCount() > kIcon) button.child(kIcon)->setActive(false);
    if (!invited(m_ctx.state, record.playerid))
        m_ctx.state.davet_edilenler.push_back(record.playerid);
}

// The names by which the rest of the client opens the panel and presses an invite button.
void FunctionsScript::ShowDavetPanel() {
    m_social->invitations.ShowDavetPanel();
}
void FunctionsScript::inviteClicked(Node& button, const StatusScript& record) {
    m_social->invitations.inviteClicked(button, record);
}

}  // namespace okey
