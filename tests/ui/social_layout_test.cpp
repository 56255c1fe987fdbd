#include <gtest/gtest.h>

#include "tests/ui/real_layout.h"

namespace okey::ui::testing {
namespace {

using SocialLayout = RealLayout;

// A player's statistics open from a seat as from the lobby, and a friend request reaches a
// player at the table: both stand over either screen, below the settings and the notices.
TEST_F(SocialLayout, ProfileAndBoxesStandOverTheLobbyAndTheTable) {
    for (const char* over : {"StatsPanel", "BoxContent"}) {
        const int index = at(over).siblingIndex();
        EXPECT_EQ(at(over).parent(), &root()) << over;
        EXPECT_GT(index, at("LOBBYSCREEN").siblingIndex()) << over;
        EXPECT_GT(index, at("VIREL").siblingIndex()) << over;
        EXPECT_LT(index, at("SettingPanel").siblingIndex()) << over;
        EXPECT_LT(index, at("TopNoticeAnchor").siblingIndex()) << over;
    }
}

TEST_F(SocialLayout, TemplatesTheCodeCopiesWaitHiddenOutsideEveryList) {
    Node& shelf = at("SocialTemplates");
    EXPECT_FALSE(shelf.active());
    EXPECT_EQ(root().find("preFriendObj"), shelf.child(0)) << "found before any copy";
    EXPECT_EQ(root().find("BoxReqest"), shelf.child(1));
    EXPECT_EQ(shelf.child(0)->childCount(), s_layout->templ("preFriendObj").childCount());
}

TEST_F(SocialLayout, SpeechBubblesShowWhatWasTypedAndFade) {
    for (int i = 0; i < 4; ++i) {
        Node& bubble = *at("VIREL/playersObjArr").child(i)->child(2);
        EXPECT_NE(bubble.get<CanvasGroup>(), nullptr) << i;
        EXPECT_FALSE(bubble.getInChildren<Label>()->richText()) << i;
    }
    EXPECT_TRUE(at("VIREL/ChatPanel/GChatScrollRect/GameChatLorem").get<Label>()->richText())
        << "the log's lines carry the code's tags";
}

}  // namespace
}  // namespace okey::ui::testing
