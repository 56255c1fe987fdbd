#pragma once

#include <cstdint>
#include <functional>

#include "platform/json/json.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_handle.h"
#include "social/social_context.h"

namespace okey {

// The column of boxes at the right edge: friend requests, table invitations and friends' big
// wins, each counting down on its accept button before it slides away, and the box that lists
// who sits at a table of the lobby list (BoxGoz).
class NotificationBoxes {
  public:
    explicit NotificationBoxes(SocialContext& ctx);

    // Boxes in the column, BoxGoz included.
    int count() const;
    // Six boxes stand: an invitation, or a friend's change of chips, is dropped unseen.
    bool full() const;
    // "freq": someone asks for friendship. Always shown, however many boxes stand.
    void friendRequest(const json::Value& msg);
    // "dav": an invitation to a table, whose accept joins it. Dropped while six boxes stand.
    void invitation(const json::Value& msg);
    // A friend's chips grew by `gain` at once.
    void bigWin(const Node& entry, std::int64_t gain);
    // "goz": the players of a table, for nine seconds.
    void tablePlayers(const json::Value& msg);

  private:
    // A new box sliding into the column; `accept` runs on its accept button, once.
    Node& create(std::function<void()> accept);
    // The column's layout waits while a box slides in, so it does not pull the box back.
    void holdLayout();
    Node& person(Node& box) const;

    SocialContext& m_ctx;
    TweenHandle m_gozHide;
};

}  // namespace okey
