#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/scene/toggle_group.h"
#include "server/gifts/gift_prices.h"
#include "tests/ui/real_layout.h"

namespace okey::ui::testing {
namespace {

class GiftPanelLayout : public RealLayout {
  protected:
    static Node& choices() { return at("VIREL/GiftPanel/GiftToggleGroup"); }
    // The node must carry a Label, as the pointer is used without a check.
    static std::string text(const Node& n) { return n.get<Label>()->text(); }
};

// The server charges what its price list says and the client subtracts what the choice says:
// the two lists are one list, in gift order.
TEST_F(GiftPanelLayout, PricesOnTheChoicesAreTheServersPriceList) {
    // Fatal, since the loop below indexes the price list by child position.
    ASSERT_EQ(choices().childCount(), static_cast<int>(server::gifts::kPrices.size()));
    for (int i = 0; i < choices().childCount(); ++i) {
        // Grouping marks are dropped before the number is read, so "1.500" and "1,500" both give
        // 1500.
        std::string digits;
        for (const char c : text(*choices().child(i)->child(1)))
            if (c != '.' && c != ',') digits += c;
        EXPECT_EQ(std::stoll(digits), server::gifts::kPrices[static_cast<std::size_t>(i)])
            << "gift " << i + 1 << " reads " << text(*choices().child(i)->child(1));
    }
}

TEST_F(GiftPanelLayout, EveryChoiceIsAGiftOfItsOwn) {
    std::set<std::string> names, pictures;
    for (const auto& choice : choices().children()) {
        Toggle* toggle = choice->get<Toggle>();
        ASSERT_NE(toggle, nullptr) << choice->name();
        EXPECT_EQ(toggle->group(), choices().get<ToggleGroup>()) << choice->name();
        EXPECT_FALSE(toggle->isOn()) << "nothing is chosen before the player chooses";
        names.insert(text(*choice->child(2)));
        pictures.insert(choice->child(0)->get<Image>()->sprite());
    }
    // Sets drop duplicates: among 14 choices, two sharing a name would leave 13 entries.
    EXPECT_EQ(names.size(), 14u);
    EXPECT_EQ(pictures.size(), 14u);
    EXPECT_FALSE(names.contains(""));
}

// A slot shows child n of GiftImages after gift n: the same picture as the panel's choice n, and
// a picture for gift 15, which has no choice.
TEST_F(GiftPanelLayout, SlotPicturesFollowTheChoicesAndStartWithTheEmptySlot) {
    Node& images = at("VIREL/GiftImages");
    EXPECT_FALSE(images.active());
    ASSERT_EQ(images.childCount(), 16);
    EXPECT_EQ(images.child(0)->get<Image>()->sprite(),
              at("VIREL/playersObjArr/#0/GiftButton").get<Image>()->sprite());
    for (int id = 1; id <= 14; ++id) {
        EXPECT_EQ(images.child(id)->get<Image>()->sprite(),
                  choices().child(id - 1)->child(0)->get<Image>()->sprite())
            << "gift " << id;
    }
}

TEST_F(GiftPanelLayout, PanelRestsHiddenWithItsCloseAndTwoSendButtons) {
    Node& panel = at("VIREL/GiftPanel");
    EXPECT_FALSE(panel.active());
    ASSERT_NE(panel.get<CanvasGroup>(), nullptr);
    EXPECT_EQ(panel.get<CanvasGroup>()->alpha(), 0);
    EXPECT_EQ(panel.localPosition().y, 0);
    EXPECT_NE(at("VIREL/GiftPanel/#1").get<Button>(), nullptr) << "close";
    EXPECT_NE(at("VIREL/GiftPanel/#2/#1").get<Button>(), nullptr) << "send to the seat";
    EXPECT_NE(at("VIREL/GiftPanel/#2/#2").get<Button>(), nullptr) << "send to all";
    for (int seat = 0; seat < 4; ++seat) {
        // "#3" steps by child index, so the name check below pins the gift button as each seat's
        // fourth child.
        const Node& slot = at("VIREL/playersObjArr/#" + std::to_string(seat) + "/#3");
        EXPECT_EQ(slot.name(), "GiftButton");
        EXPECT_NE(slot.get<Button>(), nullptr);
    }
}

}  // namespace
}  // namespace okey::ui::testing
