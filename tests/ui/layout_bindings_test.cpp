/*
 * Holds the paths the controller looks up against the real layout, one test run per table row, so
 * a moved or renamed node fails under its own row. The remaining tests pin the state the layout
 * starts in: which screens are active, their sibling order, the settings buttons, and where the
 * two notices rest and show.
 */
#include <gtest/gtest.h>

#include "tests/ui/real_layout.h"

namespace okey::ui::testing {
namespace {

// Every path the controller binds at start-up. A screen that adds fields adds its rows here.
const Binding kBindings[] = {
    // Screens.
    {"LOGINSCREEN", "LOGINSCREEN", Needs::Screen},
    {"LOBBYSCREEN", "LOBBYSCREEN", Needs::Fading},
    {"VIREL", "VIREL", Needs::Fading},
    // Login.
    {"LoginLoading", "LOGINSCREEN/LoginLoading", Needs::Image},
    {"FBLoginButton", "LOGINSCREEN/FBLoginButton", Needs::Button},
    {"GuestLoginButton", "LOGINSCREEN/GuestLoginButton", Needs::Button},
    // Notices: the box, and its first child the label.
    {"ToastObj", "TopNoticeAnchor/ToastObj", Needs::Image},
    {"ToastObj label", "TopNoticeAnchor/ToastObj/#0", Needs::Label},
    {"ToastObj2", "SideNoticeAnchor/ToastObj2", Needs::Image},
    {"ToastObj2 label", "SideNoticeAnchor/ToastObj2/#0", Needs::Label},
    // Settings.
    {"ButtonSetting", "ButtonSetting", Needs::Button},
    {"SettingPanel", "SettingPanel", Needs::Fading},
    {"SettingPanel close", "SettingPanel/#0", Needs::Button},
    {"ButtonSet 0 (disconnect)", "SettingPanel/ButtonSet/#0", Needs::Button},
    {"ButtonSet 1 (quit)", "SettingPanel/ButtonSet/#1", Needs::Button},
    {"ButtonSet 2 (store page)", "SettingPanel/ButtonSet/#2", Needs::Button},
    {"ButtonSet 3 (social page)", "SettingPanel/ButtonSet/#3", Needs::Button},
    {"ButtonSet 4 (invitation)", "SettingPanel/ButtonSet/#4", Needs::Button},
    {"SesToggle", "SettingPanel/SesToggle", Needs::Toggle},
    // Disconnection and ban.
    {"DisconPanel", "DisconPanel", Needs::Fading},
    {"DisconPanel reconnect", "DisconPanel/#1", Needs::Button},
    {"DisconPanel turning animation", "DisconPanel/#2", Needs::Image},
    {"BannedPanel", "BannedPanel", Needs::Node},
    {"BannedPanel label", "BannedPanel/#1", Needs::Label},
};

// Adds the table row as a parameter. The TEST_F cases below use RealLayout itself, so they run
// once and not once per row.
class RealLayoutBindings : public RealLayout, public ::testing::WithParamInterface<Binding> {};

TEST_P(RealLayoutBindings, PathHoldsWhatTheCodeNeeds) {
    const Binding& b = GetParam();
    // Fatal, because the name comparison below looks the same path up again and needs the node to
    // be there.
    ASSERT_TRUE(holds(root(), b));
    const std::string_view path = b.path;
    // Only a path whose last step is a name is compared with its field. "SettingPanel/#0" ends in
    // a child index, so its field text is just a description. For a path without a slash, rfind
    // gives npos and npos + 1 wraps to 0, so the whole path counts as the last step.
    if (!path.substr(path.rfind('/') + 1).starts_with('#')) {
        EXPECT_EQ(at(path).name(), b.field) << "a bound node carries its field's name";
    }
}

// Rows are named by index because the field texts hold spaces and brackets, which GoogleTest does
// not accept in test names.
INSTANTIATE_TEST_SUITE_P(Table, RealLayoutBindings, ::testing::ValuesIn(kBindings),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

TEST_F(RealLayout, StartsOnTheLoginScreenWithEverythingElseHidden) {
    EXPECT_TRUE(at("LOGINSCREEN").active());
    EXPECT_TRUE(at("LOGINSCREEN/LoginLoading").active());
    EXPECT_FALSE(at("LOGINSCREEN/FBLoginButton").active());
    EXPECT_FALSE(at("LOGINSCREEN/GuestLoginButton").active());
    for (const char* hidden :
         {"LOBBYSCREEN", "VIREL", "SettingPanel", "DisconPanel", "BannedPanel"})
        EXPECT_FALSE(at(hidden).active()) << hidden;
    // The screens' order is their draw order; what covers every screen comes after them.
    EXPECT_EQ(at("LOGINSCREEN").siblingIndex(), 0);
    EXPECT_EQ(at("LOBBYSCREEN").siblingIndex(), 1);
    EXPECT_EQ(at("VIREL").siblingIndex(), 2);
    EXPECT_FALSE(at("BannedPanel/#1").get<Label>()->richText())
        << "a reason someone typed shows as text, never as markup";
    EXPECT_EQ(at("LOGINSCREEN/GuestLoginButton/Label").get<Label>()->text(), "Misafir Girişi");
    EXPECT_EQ(at("LOGINSCREEN/FBLoginButton/Label").get<Label>()->text(), "Facebook ile Giriş");
}

TEST_F(RealLayout, SettingsShowThePlatformButtonsOnlyWhenTheCodeSaysSo) {
    Node& set = at("SettingPanel/ButtonSet");
    // Fatal, so that the children read by index below are sure to exist.
    ASSERT_EQ(set.childCount(), 5);
    EXPECT_TRUE(set.child(0)->active());
    EXPECT_TRUE(set.child(1)->active());
    EXPECT_TRUE(set.child(2)->active());
    EXPECT_FALSE(set.child(3)->active()) << "shown on the web build only";
    EXPECT_FALSE(set.child(4)->active()) << "shown on phones only";
    EXPECT_FALSE(at("SettingPanel/SesToggle").get<Toggle>()->isOn())
        << "each run starts with sound";
}

// The world rectangle of a node standing at `local` in its parent.
Rect worldRectAt(Node& n, Vec3 local) {
    // The node is moved only for the measurement and put back before returning, so a caller can
    // probe several places in a row without disturbing its later checks.
    const Vec3 saved = n.localPosition();
    n.setLocalPosition(local);
    const Rect r = n.rect();
    const Vec2 a = n.localToWorld(r.min);
    const Vec2 b = n.localToWorld(r.max);
    n.setLocalPosition(saved);
    // A negative scale swaps the corners in world space, so each axis is sorted again. Only two
    // opposite corners are mapped, which gives the exact bounds for scaling and quarter turns but
    // not for other angles.
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

TEST_F(RealLayout, NoticesRestOutsideTheCanvasAndShowInsideIt) {
    // World coordinates have their origin at the canvas centre, so the edges lie at plus and minus
    // half the size: 960 and 540 on a 1920 x 1080 canvas.
    const float halfW = Scene::kCanvasWidth / 2;
    const float halfH = Scene::kCanvasHeight / 2;

    Node& top = at("TopNoticeAnchor/ToastObj");
    EXPECT_EQ(top.localPosition().y, 433);
    // At rest the box's lower edge must be at or above the canvas's top edge; moved down to 342,
    // its upper edge must be inside.
    EXPECT_GE(worldRectAt(top, {top.localPosition().x, 433, 0}).min.y, halfH);
    const Rect topShown = worldRectAt(top, {top.localPosition().x, 342, 0});
    EXPECT_LE(topShown.max.y, halfH);
    EXPECT_GE(topShown.min.x, -halfW);
    EXPECT_LE(topShown.max.x, halfW);

    // The side notice is as wide as its text: long texts must clear the canvas at rest too.
    Node& side = at("SideNoticeAnchor/ToastObj2");
    EXPECT_EQ(side.localPosition().x, -1199);
    const Vec2 size = side.size();
    // The same two x positions have to serve both widths: at -1199 the right edge stays left of
    // the canvas, and at -677 the whole box fits inside it.
    for (float width : {size.x, 1000.f}) {
        side.setSize({width, size.y});
        EXPECT_LE(worldRectAt(side, {-1199, side.localPosition().y, 0}).max.x, -halfW) << width;
        const Rect shown = worldRectAt(side, {-677, side.localPosition().y, 0});
        EXPECT_GE(shown.min.x, -halfW) << width;
        EXPECT_LE(shown.max.x, halfW) << width;
        EXPECT_LE(shown.max.y, halfH);
        EXPECT_GE(shown.min.y, -halfH);
        EXPECT_FLOAT_EQ(shown.width(), width) << "drawn at its own size";
    }
    side.setSize(size);
}

}  // namespace
}  // namespace okey::ui::testing
