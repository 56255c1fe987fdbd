#pragma once

#include <string>

#include "core/status_script.h"
#include "platform/json/json.h"
#include "platform/scene/node.h"
#include "social/social_context.h"

namespace okey {

// The invitation panel of the table: the players the seated player may invite, one row each,
// and the invite buttons that send each invitation once.
class Invitations {
  public:
    explicit Invitations(SocialContext& ctx);

    void ShowDavetPanel();
    // "davlist": the rows refilled from the list.
    void candidates(const json::Value& msg);
    // The invite button of a row; `record` is the button's own.
    void inviteClicked(Node& button, const StatusScript& record);

  private:
    SocialContext& m_ctx;
};

}  // namespace okey
