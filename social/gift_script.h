#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_handle.h"
#include "social/social_context.h"

namespace okey {

// The gifts of the table: a slot beside every seat that opens the gift panel, the panel with its
// fourteen choices and its two ways to send, and the gift that flies into a slot when the server
// tells the table one was given. A gift's price and name are what its choice in the panel reads,
// so the layout holds them and nothing here repeats them.
class GiftScript {
  public:
    static constexpr int kGifts = 14;
    // GiftImages: no gift at 0, gift n at n, and one more at 15.
    static constexpr int kPictures = 16;

    // Binds its nodes (throws LayoutBindingError naming a missing one) and wires the slots and
    // the panel's buttons.
    explicit GiftScript(SocialContext& ctx);

    // Opens the hidden panel, closes the one fully shown; a call while it fades does nothing.
    void ShowGiftPanel();
    // The price and the name of a gift, read from its choice: 0 and "-" for an id outside 1..14.
    // An id that is no number throws fmt::FormatError.
    std::int32_t giftCost(std::string_view id) const;
    std::string giftString(std::string_view id) const;
    // "gift": the gift flies into the receiver's slot, the log and a notice tell the table, and
    // the sender's chips drop by its price. Every number is checked before anything changes: a
    // gift, seat or chip count out of range throws and the frame changes nothing.
    void received(const json::Value& msg);
    // The slot of `seatView` back to the picture of no gift.
    void showNoGift(const Node& seatView);

    // The seat the panel sends to, 1..4; 0 until a slot opens the panel.
    std::uint8_t g_to = 0;

  private:
    void sendToChosen();
    void sendToAll();
    void closeAfterSending();
    // The id of the chosen gift, 0 when none is chosen.
    int chosen() const;
    Node& choice(int id) const;
    // The slot of `seat` comes to rest from the sender's slot, or drops in from above it.
    void flyFrom(int seat, Vec3 worldFrom);
    void dropInto(int seat);
    // A gift line at the end of the table log, which scrolls down to it.
    void logLine(const std::string& line);
    void logSelfLine(const std::string& line);
    void scrollLog();

    SocialContext& m_ctx;
    NodeHandle GiftPanel;
    NodeHandle GiftToggleGroup;
    std::array<NodeHandle, 4> GiftButton;  // index seat − 1
    std::vector<std::string> GiftImages;   // the sprite of no gift at 0, of gift n at n
    std::array<Vec3, 4> m_rest;            // where each slot rests, as the layout placed it
    std::array<TweenHandle, 4> m_flights;
};

}  // namespace okey
