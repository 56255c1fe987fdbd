#pragma once

#include <string>

#include "platform/json/json.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_handle.h"
#include "social/social_context.h"

namespace okey {

// The statistics panel of a player, opened by a tap on any view of him, with the buttons that act
// on him: friendship, mute, report and, on the own profile, the name change.
class PlayerProfile {
  public:
    explicit PlayerProfile(SocialContext& ctx);

    // Opens the panel and asks for the figures of `playerid`.
    void statsReq(const std::string& playerid);
    void ShowStatsPanel();
    // The header: the name and chips of the tapped view's record, and `picture`'s picture.
    void fillHeader(const Node& view, const Node* picture);
    // "ps": the figures.
    void panelStatsFill(const json::Value& msg);
    // The server's word on the player shown: no friend yet ("co"), a friend ("cox"), muted.
    void viewedIsNoFriend();
    void viewedIsFriend();
    void muted();

    // The panel's buttons.
    void friendButton();
    void muteButton();
    void foldReport();
    void sendReport();

  private:
    SocialContext& m_ctx;
    TweenHandle m_spinner;
};

}  // namespace okey
