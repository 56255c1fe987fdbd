#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/json.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_handle.h"
#include "social/social_context.h"

namespace okey {

// The leaderboards drawer of the lobby: three rankings the server computes (the most chips, the
// most won this week with last week's winner, the most hands played), one tab each. A tap on an
// entry opens that player's statistics, asked for in the tab's own words.
class LeaderScript {
  public:
    // Binds its nodes (throws LayoutBindingError naming a missing one), gives every entry its
    // record and the click dispatch, and wires the drawer's buttons and tabs.
    explicit LeaderScript(SocialContext& ctx);

    // Opens the closed drawer, asking for the ranking of the tab shown; closes the open one.
    void ShowLeadersPanel();
    // Closes the drawer if it is open.
    void close();
    // The three replies. Each entry is checked before any row changes: a reply with a bad number
    // throws and leaves the rankings as they were. Rows beyond a short reply keep what they had.
    void fillLeadersPanel(const json::Value& msg);
    void fillweeklyPanel(const json::Value& msg);
    void fillTecrubePanel(const json::Value& msg);
    // A tap on an entry: its pulse, the statistics panel, and the tab's request for them.
    void leaderStatsReq(Node& view);

    // The badges of the podium's first, second and third place.
    const Color blue = Color::rgb255(224, 153, 86, 240);
    const Color yellow = Color::rgb255(70, 136, 129, 240);
    const Color red = Color::rgb255(86, 117, 224, 240);

  private:
    struct Entry {
        std::string name, uid, playerid, score;
        std::string figure;  // weeklystart or total; empty for the all-time board
    };
    static std::vector<Entry> entries(const json::Value& list, const char* figureKey);
    static Entry entry(const json::Value& e, const char* figureKey);
    void fill(Node& view, const Entry& e, const std::string& number,
              const std::optional<std::string>& rank);
    // The tab's list and header take the pointer and show; the others neither.
    void showTab(const NodeHandle& list, const NodeHandle& header);
    bool tabOn(const NodeHandle& tab) const;

    SocialContext& m_ctx;
    NodeHandle LeadersPanel;
    NodeHandle contentLeader, contentWeekly, contentTecrube;
    NodeHandle ButtonLeaders, ButtonClose;
    NodeHandle LeadersToggle, WeeklyToggle, TecrubeToggle;
    NodeHandle LiderlerScroll, WeeklyScroll, TecrubeScroll;
    NodeHandle First3Lead, First1Week, First1Tecrube;
    TweenHandle m_slide;
};

}  // namespace okey
