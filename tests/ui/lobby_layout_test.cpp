/*
 * Checks that the lobby's loaded node tree has the paths, components, names, child order and
 * starting states that the game code relies on. A table of bindings drives one parameterised test,
 * while the other tests cover what a single path cannot express, such as positions, rows,
 * templates and drawer geometry. They reach nodes through the fixture's `at` and `root`, and row
 * shapes through `s_layout->templ`. In a path, a segment such as `#3` picks a child by its
 * zero-based position, so reordering children breaks paths even when names stay the same. Tests
 * that move a fixture node put it back, and the one that adds a row loads a scene of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include "platform/scene/toggle_group.h"
#include "platform/scene/vertical_layout.h"
#include "tests/ui/real_layout.h"

namespace okey::ui::testing {
namespace {

// clang-format off
const Binding kLobbyBindings[] = {
    // Profile, chips and the online count.
    {"ProfileObject", "LOBBYSCREEN/ProfileObject", Needs::Image},
    {"ProfileObject picture", "LOBBYSCREEN/ProfileObject/#0", Needs::Image},
    {"ProfileObject name", "LOBBYSCREEN/ProfileObject/#1", Needs::Label},
    {"ProfileObject rank", "LOBBYSCREEN/ProfileObject/#2", Needs::Label},
    {"ChipButton", "LOBBYSCREEN/ChipButton", Needs::Button},
    {"ChipButton label", "LOBBYSCREEN/ChipButton", Needs::LabelInChildren},
    {"onlineTx", "LOBBYSCREEN/onlineTx", Needs::Label},
    {"BonusButton", "LOBBYSCREEN/BonusButton", Needs::Button},
    {"BonusButton label", "LOBBYSCREEN/BonusButton", Needs::LabelInChildren},
    {"Buttonizle", "LOBBYSCREEN/Buttonizle", Needs::Button},
    {"Buttonizle label", "LOBBYSCREEN/Buttonizle", Needs::LabelInChildren},
    {"sp_stArr 0", "LOBBYSCREEN/sp_stArr/#0", Needs::Image},
    {"sp_stArr 1", "LOBBYSCREEN/sp_stArr/#1", Needs::Image},
    // Rooms and the table list.
    {"SwipeScript", "LOBBYSCREEN/RoomsPanel/SwipeScript", Needs::ScrollView},
    {"preroomObjArr", "LOBBYSCREEN/RoomsPanel/SwipeScript/preroomObjArr", Needs::Node},
    {"ContentPreList", "LOBBYSCREEN/TablesPanel/GameList/ContentPreList", Needs::Node},
    {"GamelistLoading", "LOBBYSCREEN/TablesPanel/GamelistLoading", Needs::Image},
    {"CreateGameButton", "LOBBYSCREEN/CreateGameButton", Needs::Button},
    // Table creation.
    {"CreatePanel", "LOBBYSCREEN/CreatePanel", Needs::Fading},
    {"CreatePanel close", "LOBBYSCREEN/CreatePanel/#1", Needs::Button},
    {"CreatePanelContent", "LOBBYSCREEN/CreatePanel/#2", Needs::Node},
    {"CreatePanel create", "LOBBYSCREEN/CreatePanel/#3", Needs::Button},
    {"CreateSlider", "LOBBYSCREEN/CreatePanel/CreatePanelContent/#0", Needs::SliderInChildren},
    {"CreateFormatTx", "LOBBYSCREEN/CreatePanel/CreatePanelContent/#0/#3", Needs::Label},
    {"indicator toggle", "LOBBYSCREEN/CreatePanel/CreatePanelContent/#1", Needs::Toggle},
    {"fast-game toggle", "LOBBYSCREEN/CreatePanel/CreatePanelContent/#2", Needs::Toggle},
    {"two-player toggle", "LOBBYSCREEN/CreatePanel/CreatePanelContent/#3", Needs::Toggle},
    // Statistics, report and name change: above the lobby and the table alike.
    {"StatsPanel", "StatsPanel", Needs::Fading},
    {"StatsPanel close", "StatsPanel/#1", Needs::Button},
    {"StatsProfile", "StatsPanel/StatsProfile", Needs::Node},
    {"StatsProfile picture", "StatsPanel/StatsProfile/#0", Needs::Image},
    {"StatsProfile name", "StatsPanel/StatsProfile/#1", Needs::Label},
    {"StatsProfile chips", "StatsPanel/StatsProfile/#2", Needs::Label},
    {"StatsContent", "StatsPanel/#3", Needs::Node},
    {"StatsFill", "StatsPanel/#3/#2", Needs::Node},
    {"StatsLoading", "StatsPanel/StatsLoading", Needs::Image},
    {"FriendAddButton", "StatsPanel/FriendAddButton", Needs::Button},
    {"FriendAddButton label", "StatsPanel/FriendAddButton", Needs::LabelInChildren},
    {"QuietButton", "StatsPanel/QuietButton", Needs::Button},
    {"QuietButton label", "StatsPanel/QuietButton", Needs::LabelInChildren},
    {"ReportButton", "StatsPanel/ReportButton", Needs::Button},
    {"NameChangeButton", "StatsPanel/NameChangeButton", Needs::Button},
    {"ReportPanel", "StatsPanel/ReportPanel", Needs::Node},
    {"ReportPanel input", "StatsPanel/ReportPanel/#1", Needs::InputField},
    {"ReportPanel send", "StatsPanel/ReportPanel/#2", Needs::Button},
    {"NameCContent", "StatsPanel/NameCContent", Needs::Node},
    {"NameCContent input", "StatsPanel/NameCContent/#0", Needs::InputField},
    {"NameCContent confirm", "StatsPanel/NameCContent/#1", Needs::Button},
    // Friends, notices and the friend chat.
    {"FriendScrollRect", "LOBBYSCREEN/FriendsPanel/FriendScrollRect", Needs::ScrollView},
    {"FriendScrollRect count", "LOBBYSCREEN/FriendsPanel/FriendScrollRect/#2", Needs::Label},
    {"BoxContent", "BoxContent", Needs::Node},
    {"BoxGoz", "BoxContent/BoxGoz", Needs::Image},
    {"FChatScrollRect", "LOBBYSCREEN/FChatScrollRect", Needs::ScrollView},
    {"FChatScrollRect picture", "LOBBYSCREEN/FChatScrollRect/#3/#0", Needs::ImageInChildren},
    {"FChatScrollRect title", "LOBBYSCREEN/FChatScrollRect/#3/#1", Needs::LabelInChildren},
    {"FChatScrollRect close", "LOBBYSCREEN/FChatScrollRect/#3/#2", Needs::Button},
    {"FriendChatLorem", "LOBBYSCREEN/FChatScrollRect/Content/FriendChatLorem", Needs::Label},
    {"InputFieldFChat", "LOBBYSCREEN/FChatScrollRect/InputFieldFChat", Needs::InputField},
    // Leaderboards.
    {"ButtonLeaders", "LOBBYSCREEN/ButtonLeaders", Needs::Button},
    {"LeadersPanel", "LOBBYSCREEN/LeadersAnchor/LeadersPanel", Needs::Node},
    {"ButtonClose", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/ButtonClose", Needs::Button},
    {"LeadersToggle", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/Tabs/LeadersToggle", Needs::Toggle},
    {"WeeklyToggle", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/Tabs/WeeklyToggle", Needs::Toggle},
    {"TecrubeToggle", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/Tabs/TecrubeToggle", Needs::Toggle},
    {"First3Lead", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/First3Lead", Needs::Fading},
    {"First1Week", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/First1Week", Needs::Fading},
    {"First1Tecrube", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/First1Tecrube", Needs::Fading},
    {"LiderlerScroll", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/LiderlerScroll", Needs::ScrollView},
    {"WeeklyScroll", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/WeeklyScroll", Needs::ScrollView},
    {"TecrubeScroll", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/TecrubeScroll", Needs::ScrollView},
    {"contentLeader", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/LiderlerScroll/contentLeader", Needs::Node},
    {"contentWeekly", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/WeeklyScroll/contentWeekly", Needs::Node},
    {"contentTecrube", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/TecrubeScroll/contentTecrube", Needs::Node},
    {"First1Week entry", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/First1Week/#1", Needs::Image},
    {"First1Tecrube entry", "LOBBYSCREEN/LeadersAnchor/LeadersPanel/First1Tecrube/#1", Needs::Image},
};
// clang-format on

class LobbyLayout : public RealLayout {
  protected:
    static Node& lobby() { return at("LOBBYSCREEN"); }
};

// Joins the layout fixture with gtest's parameter interface, so that each row of the table runs as
// a separate test and a broken path does not hide the rows after it.
class LobbyBindings : public LobbyLayout, public ::testing::WithParamInterface<Binding> {};

TEST_P(LobbyBindings, PathHoldsWhatTheCodeNeeds) {
    const Binding& b = GetParam();
    // A failed assertion ends the test here, so the lookup below runs only for a path already
    // known to resolve to a node with the needed component.
    ASSERT_TRUE(holds(root(), b));
    Node* n = &at(b.path);
    const std::string_view path = b.path;
    // Takes the last segment. For a path without a slash, such as `StatsPanel`, rfind gives npos,
    // and npos + 1 wraps to 0, so the whole path is kept. `StatsPanel/#3/#2` gives `#2`.
    const std::string_view last = path.substr(path.rfind('/') + 1);
    // A positional segment carries no name to compare, so such rows end with the component check.
    // The names behind some of them are checked in the next test.
    if (!last.starts_with('#')) {
        EXPECT_EQ(n->name(), last);
        // The code finds a field by its name anywhere in the lobby (or, for what stands above
        // the lobby and the table alike, anywhere at all): no other node of that name may come
        // first.
        const Node& searched = path.starts_with("LOBBYSCREEN/") ? lobby() : root();
        EXPECT_EQ(searched.find(n->name()), n) << "another node is named " << n->name();
    }
}

// Test names may not hold spaces or hyphens, which binding names such as `fast-game toggle` do, so
// the index is used: the first row becomes `row0`. Inserting a row therefore renames the tests of
// all the rows after it.
INSTANTIATE_TEST_SUITE_P(Table, LobbyBindings, ::testing::ValuesIn(kLobbyBindings),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

// Ties the two ways of reaching the same node together: the table goes through `StatsPanel/#3/#2`,
// other lookups through `StatsContent/StatsFill`. A child inserted before one of them would shift
// the index while the name still resolved.
TEST_F(LobbyLayout, ChildrenTheCodeCountsCarryTheirFieldsNames) {
    EXPECT_EQ(at("StatsPanel/#3").name(), "StatsContent");
    EXPECT_EQ(at("StatsPanel/#3/#2").name(), "StatsFill");
    EXPECT_EQ(at("LOBBYSCREEN/CreatePanel/#2").name(), "CreatePanelContent");
    // The statistics texts 0..7; text 1 carries a colour tag of the code.
    Node& fill = at("StatsPanel/StatsContent/StatsFill");
    // Fatal on purpose: the loop and the rich-text check below index children directly and must
    // not run with a child missing.
    ASSERT_EQ(fill.childCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_NE(fill.child(i)->get<Label>(), nullptr) << i;
    EXPECT_TRUE(fill.child(1)->get<Label>()->richText());
    // The stake slider moves its fill and handle.
    const Slider* slider =
        at("LOBBYSCREEN/CreatePanel/CreatePanelContent/#0").getInChildren<Slider>();
    // The slider is searched for below the node, not only on it, and may be absent; stopping here
    // keeps the next two lines from dereferencing null.
    ASSERT_NE(slider, nullptr);
    EXPECT_NE(slider->fillRect(), nullptr);
    EXPECT_NE(slider->handleRect(), nullptr);
}

TEST_F(LobbyLayout, StartsHiddenWithItsPanelsClosedWhereTheyOpen) {
    // `active()` has to report the node's own flag, not whether its ancestors are on: the lobby is
    // off here, yet the last loop of this test expects several of its children to be active.
    EXPECT_FALSE(lobby().active());
    EXPECT_EQ(lobby().get<CanvasGroup>()->alpha(), 0);
    // Opened with the common animation: from 560 above to rest at y 0, fading in from 0.
    for (const char* panel : {"LOBBYSCREEN/CreatePanel", "StatsPanel"}) {
        Node& n = at(panel);
        EXPECT_FALSE(n.active()) << panel;
        // A closed panel is stored at its resting place, not at the 560 offset. Whatever opens it
        // supplies the starting offset, and hiding rests on the inactive flag and the zero alpha.
        EXPECT_EQ(n.localPosition().y, 0) << panel;
        EXPECT_EQ(n.get<CanvasGroup>()->alpha(), 0) << panel;
    }
    // Shown by the code when their moment comes.
    for (const char* hidden : {
             "LOBBYSCREEN/TablesPanel/GamelistLoading",
             "LOBBYSCREEN/BonusButton",
             "LOBBYSCREEN/Buttonizle",
             "BoxContent/BoxGoz",
             "LOBBYSCREEN/FChatScrollRect",
             "LOBBYSCREEN/LeadersAnchor/LeadersPanel",
             "StatsPanel/StatsContent",
             "StatsPanel/StatsLoading",
             "StatsPanel/FriendAddButton",
             "StatsPanel/QuietButton",
             "StatsPanel/NameChangeButton",
             "StatsPanel/ReportPanel",
             "StatsPanel/NameCContent",
         })
        EXPECT_FALSE(at(hidden).active()) << hidden;
    // These need no call to appear: once the lobby itself is turned on, their own flags already
    // let them show.
    for (const char* shown :
         {"LOBBYSCREEN/ProfileObject", "LOBBYSCREEN/ChipButton", "LOBBYSCREEN/CreateGameButton",
          "LOBBYSCREEN/RoomsPanel/SwipeScript", "LOBBYSCREEN/FriendsPanel/FriendScrollRect",
          "LOBBYSCREEN/ButtonLeaders"})
        EXPECT_TRUE(at(shown).active()) << shown;
}

// Where a node's world rectangle is with its local position at `local`.
Rect worldRectAt(Node& n, Vec3 local) {
    // Measuring needs the node really moved, because localToWorld works from its current
    // transform. The old position goes back before returning, so callers can measure several
    // places in turn without one affecting the next.
    const Vec3 saved = n.localPosition();
    n.setLocalPosition(local);
    const Rect r = n.rect();
    const Vec2 a = n.localToWorld(r.min);
    const Vec2 b = n.localToWorld(r.max);
    n.setLocalPosition(saved);
    // The two corners can swap under a negative scale, so min and max are sorted per axis: (40,
    // 10) and (-40, -10) give min (-40, -10) and max (40, 10). Two opposite corners bound the node
    // only while neither it nor its ancestors are tilted.
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// Half extents, because world coordinates here have their origin at the canvas centre: the visible
// range runs from -half to +half on each axis.
constexpr float kHalfW = Scene::kCanvasWidth / 2;
constexpr float kHalfH = Scene::kCanvasHeight / 2;

// Needs the whole rectangle within the canvas; an edge lying exactly on the border still counts as
// inside.
bool insideCanvas(const Rect& r) {
    return r.min.x >= -kHalfW && r.max.x <= kHalfW && r.min.y >= -kHalfH && r.max.y <= kHalfH;
}

// Checks the wheel in two parts: first each room's children and name, then the arithmetic that
// brings a chosen room to the selection line. The second part moves the real content node and
// reads where the room ends up in the wheel's own space.
TEST_F(LobbyLayout, RoomWheelPutsEachRoomOnTheSelectionLine) {
    Node& wheel = at("LOBBYSCREEN/RoomsPanel/SwipeScript");
    Node& content = *wheel.get<ScrollView>()->content();
    ASSERT_EQ(content.name(), "preroomObjArr");
    EXPECT_FALSE(wheel.get<ScrollView>()->clamped()) << "held at its edges it could not wrap";
    // The loops below index six rooms, and the wrap height of 360 is six items of 60, so the room
    // count and the wheel's arithmetic have to change together.
    ASSERT_EQ(content.childCount(), 6);
    std::set<std::string> names;
    for (int i = 0; i < 6; ++i) {
        Node& room = *content.child(i);
        ASSERT_NE(room.child(0)->get<Label>(), nullptr) << "player count of room " << i + 1;
        ASSERT_NE(room.child(1)->get<Image>(), nullptr) << "lock of room " << i + 1;
        EXPECT_FALSE(room.child(1)->active()) << "the lock shows only for too few chips";
        EXPECT_NE(room.get<CanvasGroup>(), nullptr) << "the wheel fades its items";
        const Node* name = room.findPath("Name");
        ASSERT_NE(name, nullptr);
        EXPECT_FALSE(name->get<Label>()->text().empty());
        names.insert(name->get<Label>()->text());
    }
    // The set drops duplicates, so a size below 6 means that at least two rooms share a name.
    EXPECT_EQ(names.size(), 6u) << "rooms are told apart by their names";

    // indexSelector(k) moves the content to 60 (k + 3); the wheel wraps items by its 360-unit
    // height, and the chosen room stands 30 above the wheel's centre (tolerans -30).
    const Vec3 rest = content.localPosition();
    // Rest must equal the formula's value for k = 1, which is 60 * 4 = 240. Otherwise the wheel
    // would start on one room while room 1 counted as chosen.
    EXPECT_EQ(rest.y, 60 * (1 + 3)) << "room 1 is chosen at rest";
    for (int k = 1; k <= 6; ++k) {
        // Rooms are numbered from 1 but children from 0, hence `k - 1`. The content goes from 240
        // for room 1 to 540 for room 6, so a pass for each k means that every room lies 60 below
        // the one before it, give or take whole turns of 360.
        content.setLocalPosition({rest.x, 60.f * (k + 3), rest.z});
        Node& room = *content.child(k - 1);
        float y = wheel.worldToLocal(room.localToWorld({0, 0})).y;
        // Removes whole turns of the wheel. The result lies between -180 and 180, so both 390 and
        // -330 become 30; fmod would keep the sign and leave -330 as it is.
        y = std::remainder(y, 360.f);
        EXPECT_NEAR(y, 30, 0.01) << "room " << k;
    }
    // Back to rest, so that the fixture's node is not left at room 6's position.
    content.setLocalPosition(rest);
    // At rest the items already stand where the wheel draws them: the chosen one whole.
    EXPECT_EQ(content.child(0)->localPosition().x, 115);
    // Full scale and full alpha together are what makes the chosen item whole, as the wheel sets
    // both for its items.
    EXPECT_EQ(content.child(0)->localScale().x, 1);
    EXPECT_EQ(content.child(0)->get<CanvasGroup>()->alpha(), 1);
}

// Compares the stored rows with the template, so that a row reused from the list and one
// instantiated later can be filled by the same child indices.
TEST_F(LobbyLayout, TableListHoldsFiftyHiddenRowsShapedLikeTheTemplate) {
    const Node& tmpl = s_layout->templ("PreList");
    EXPECT_FALSE(tmpl.active()) << "a row waits hidden until a list fills it";
    Node& content = at("LOBBYSCREEN/TablesPanel/GameList/ContentPreList");
    // Compares addresses, not names: rows placed under a node other than the scroll view's content
    // would not scroll with it.
    EXPECT_EQ(at("LOBBYSCREEN/TablesPanel/GameList").get<ScrollView>()->content(), &content);
    EXPECT_NE(content.get<VerticalLayout>(), nullptr) << "rows moved to the top stack again";
    ASSERT_EQ(content.childCount(), 50);
    for (int i = 0; i < 50; ++i) {
        const Node& row = *content.child(i);
        // Row numbers start at 0 and follow child order, from `PreList (0)` to `PreList (49)`. The
        // next test names its extra row `PreList (50)` to continue the series.
        EXPECT_EQ(row.name(), "PreList (" + std::to_string(i) + ")");
        EXPECT_FALSE(row.active()) << row.name();
        // Equal counts are settled first because the inner loop uses one index on both the row and
        // the template.
        ASSERT_EQ(row.childCount(), tmpl.childCount()) << row.name();
        for (int c = 0; c < row.childCount(); ++c)
            EXPECT_EQ(row.child(c)->name(), tmpl.child(c)->name()) << row.name() << " #" << c;
    }
}

TEST_F(LobbyLayout, PreListTemplateMakesARowWithItsNamedIcons) {
    // A scene of its own, because this test adds a row and turns on the other fifty, which would
    // break the counts and hidden states expected of the fixture's layout.
    Scene scene;
    Layout layout = load(scene);
    Node& content = requireNode(scene.root(), "LOBBYSCREEN/TablesPanel/GameList/ContentPreList");
    Node& row = scene.instantiate(layout.templ("PreList"), content);
    row.setName("PreList (50)");
    // The template is inactive, so the copy is switched on explicitly before its children and its
    // place in the list are examined.
    row.setActive(true);

    EXPECT_EQ(row.parent(), &content);
    EXPECT_EQ(content.childCount(), 51);
    ASSERT_NE(row.get<CanvasGroup>(), nullptr) << "a two-player table turns the row inert";
    // Indices 0 to 6 are read below. More children after them are harmless, but one inserted
    // earlier would shift the labels and icons.
    ASSERT_GE(row.childCount(), 7);
    // Name, players, stake; the name is written by a player.
    for (int i = 0; i < 3; ++i) ASSERT_NE(row.child(i)->get<Label>(), nullptr) << i;
    EXPECT_FALSE(row.child(0)->get<Label>()->richText());
    // The click dispatch knows the icons by name; the options are read from children 4 and 5.
    const struct {
        int index;
        const char* name;
        bool shown;
    } icons[] = {
        {3, "Goz", true}, {4, "Seri", false}, {5, "Gostergeli", false}, {6, "Locked", false}};
    // Each icon is reached both by index and by name, and both must lead to the same node, since
    // the options are read one way and clicks are told apart the other way. The `shown` column is
    // the state before a table's data is applied: only `Goz` starts visible.
    for (const auto& icon : icons) {
        const Node& n = *row.child(icon.index);
        EXPECT_EQ(n.name(), icon.name);
        ASSERT_NE(n.get<Image>(), nullptr) << icon.name;
        EXPECT_TRUE(n.get<Image>()->raycastTarget()) << icon.name << " must take the tap";
        EXPECT_EQ(n.active(), icon.shown) << icon.name;
        EXPECT_EQ(row.findPath(icon.name), &n);
    }
    // The copy is laid out in the list below the 50 reusable rows, like them.
    for (int i = 0; i < 50; ++i) content.child(i)->setActive(true);
    // Runs the layout directly, as no frame is stepped here; the positions compared next come from
    // this pass. Y grows upwards, so the new row, being lower, must have the smaller y, and an
    // equal x keeps it in the same column.
    content.get<VerticalLayout>()->layout();
    EXPECT_LT(row.localPosition().y, content.child(49)->localPosition().y);
    EXPECT_EQ(row.localPosition().x, content.child(49)->localPosition().x);
}

// Fixes the child indices of the templates for friends and notices, and which children start
// hidden. Child 2 of a friend entry is not looked at here; the plain-text test below reads its
// label.
TEST_F(LobbyLayout, FriendAndNoticeTemplatesKeepTheChildOrderTheCodeReads) {
    const Node& friendEntry = s_layout->templ("preFriendObj");
    ASSERT_NE(friendEntry.get<CanvasGroup>(), nullptr);
    EXPECT_FLOAT_EQ(friendEntry.get<CanvasGroup>()->alpha(), 0.5f) << "offline until told";
    ASSERT_EQ(friendEntry.childCount(), 6);
    EXPECT_NE(friendEntry.child(0)->get<Image>(), nullptr);
    EXPECT_NE(friendEntry.child(1)->get<Label>(), nullptr);
    EXPECT_NE(friendEntry.child(3)->get<Button>(), nullptr);
    EXPECT_FALSE(friendEntry.child(3)->active()) << "only while the friend sits at a table";
    EXPECT_NE(friendEntry.child(4)->get<Button>(), nullptr);
    EXPECT_NE(friendEntry.child(4)->getInChildren<Label>(), nullptr) << "the history";
    EXPECT_FALSE(friendEntry.child(4)->active()) << "only while the friend is online";
    EXPECT_NE(friendEntry.child(5)->getInChildren<Label>(), nullptr) << "the unread count";
    EXPECT_FALSE(friendEntry.child(5)->active());

    Node& friends = at("LOBBYSCREEN/FriendsPanel/FriendScrollRect");
    // Entries have to go into the node that the scroll view moves, which is child 0; the friend
    // count is a sibling at index 2 and so stays put while the list scrolls.
    EXPECT_EQ(friends.get<ScrollView>()->content(), friends.child(0)) << "entries scroll";
    EXPECT_NE(friends.child(0)->get<VerticalLayout>(), nullptr) << "entries moved stack again";

    const Node& box = s_layout->templ("BoxReqest");
    ASSERT_EQ(box.childCount(), 4);
    EXPECT_GE(box.child(0)->childCount(), 1) << "the icon hidden for big wins";
    const Node& person = *box.child(1);
    ASSERT_GE(person.childCount(), 3);
    EXPECT_NE(person.child(0)->get<Image>(), nullptr);
    EXPECT_NE(person.child(1)->get<Label>(), nullptr);
    // The message needs rich text for its tags, while the label just before it, child 1, must stay
    // plain; the next test checks that one. Swapping the two would show raw tags in the message
    // and interpret those in the name.
    EXPECT_TRUE(person.child(2)->get<Label>()->richText()) << "the message carries tags";
    EXPECT_NE(box.child(2)->get<Button>(), nullptr);
    EXPECT_NE(box.child(2)->getInChildren<Label>(), nullptr) << "the countdown";
    EXPECT_NE(box.child(3)->get<Button>(), nullptr);

    // The second child of the box holds four entries, and each keeps its label at index 1. The
    // plain-text test reaches the first of them as `#1/#0/#1`.
    Node& goz = at("BoxContent/BoxGoz/#1");
    ASSERT_EQ(goz.childCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_NE(goz.child(i)->child(1)->get<Label>(), nullptr) << i;
}

// With rich text off, a tag typed into a name is shown as ordinary characters and cannot restyle
// the label. For lists, the first entry stands for the others, so a differing later row would pass
// unnoticed.
TEST_F(LobbyLayout, WhatOtherPlayersWroteShowsAsPlainText) {
    for (const char* path : {
             "LOBBYSCREEN/ProfileObject/#1",
             "StatsPanel/StatsProfile/#1",
             "LOBBYSCREEN/FChatScrollRect/#3/#1",
             "BoxContent/BoxGoz/#1/#0/#1",
             "LOBBYSCREEN/LeadersAnchor/LeadersPanel/First3Lead/#0/#2",
             "LOBBYSCREEN/LeadersAnchor/LeadersPanel/LiderlerScroll/contentLeader/#0/#2",
         })
        EXPECT_FALSE(at(path).get<Label>()->richText()) << path;
    EXPECT_FALSE(s_layout->templ("preFriendObj").child(2)->get<Label>()->richText());
    EXPECT_FALSE(s_layout->templ("BoxReqest").child(1)->child(1)->get<Label>()->richText());
}

// The click dispatch tells a view by words in its name: "Player" is a seat and "Spector" a
// spectator at the table. A lobby node carrying either would be taken for one.
void expectNoTableWords(const Node& n) {
    // The search is case-sensitive and matches anywhere in the name, so `TwoPlayerToggle` would
    // fail although it is no seat, while `player` would pass. The check is not fatal, so one run
    // reports every offending node.
    for (const char* word : {"Player", "Spector"})
        EXPECT_EQ(n.name().find(word), std::string::npos) << n.name();
    for (const auto& c : n.children()) expectNoTableWords(*c);
}

TEST_F(LobbyLayout, NamesHoldNoWordOfTheTablesViews) {
    expectNoTableWords(lobby());
    // Templates are walked as well, because rows instantiated from them take over the names of
    // their children, as the `PreList` test shows for the icons.
    for (const char* name : {"RoomEntry", "PreList", "preFriendObj", "BoxReqest", "GozRow",
                             "PreLeader", "PreLeaderPodium", "LeaderTab", "OptionToggle"})
        expectNoTableWords(s_layout->templ(name));
}

TEST_F(LobbyLayout, NoticesSlideInFromOutsideTheCanvas) {
    // Boxes stand at x 0 in their column and slide in from 555 (out to 555 or 945).
    Node& goz = at("BoxContent/BoxGoz");
    // Only x changes during the slide, so the real y and z are kept and the box is measured at
    // both ends of its way.
    const Vec3 p = goz.localPosition();
    EXPECT_EQ(p.x, 0);
    EXPECT_TRUE(insideCanvas(worldRectAt(goz, {0, p.y, p.z})));
    // At 555 even the box's left edge must have reached the right border of the canvas. The other
    // exit, 945, lies farther out the same way, so testing the nearer one is enough.
    EXPECT_GE(worldRectAt(goz, {555, p.y, p.z}).min.x, kHalfW);
}

// First measures the drawer closed and open without leaving it moved, then checks that tabs,
// headers and lists agree on which board is shown.
TEST_F(LobbyLayout, LeaderboardDrawerRestsOutOfTheCanvasAndOpensInsideIt) {
    Node& panel = at("LOBBYSCREEN/LeadersAnchor/LeadersPanel");
    const Vec3 rest = panel.localPosition();
    // The limit separates the two states: closed is -330, below -93, and open is -21, above it. A
    // resting y between those two could be taken for an open drawer.
    EXPECT_LE(rest.y, -93) << "the code reads a closed drawer from its y";
    EXPECT_EQ(rest.y, -330);
    EXPECT_LE(worldRectAt(panel, rest).max.y, -kHalfH);
    const Rect open = worldRectAt(panel, {rest.x, -21, rest.z});
    EXPECT_TRUE(insideCanvas(open));
    // The world height equals the local size only if no ancestor scales the panel vertically; the
    // tolerance covers rounding in the conversion.
    EXPECT_NEAR(open.height(), panel.size().y, 0.01) << "drawn at its own size";

    // The leaders tab is on; each tab shows only its own list and header.
    Node& tabs = at("LOBBYSCREEN/LeadersAnchor/LeadersPanel/Tabs");
    const ToggleGroup* group = tabs.get<ToggleGroup>();
    ASSERT_NE(group, nullptr);
    // One line per board. `rows` is a minimum, compared with at least, so a list may hold more
    // entries, and exactly one tab is on, as a toggle group requires.
    const struct {
        const char* tab;
        const char* header;
        const char* list;
        bool on;
        int rows;
    } tabsTable[] = {
        {"LeadersToggle", "First3Lead", "LiderlerScroll/contentLeader", true, 28},
        {"WeeklyToggle", "First1Week", "WeeklyScroll/contentWeekly", false, 31},
        {"TecrubeToggle", "First1Tecrube", "TecrubeScroll/contentTecrube", false, 30},
    };
    for (const auto& t : tabsTable) {
        const Toggle* toggle = tabs.findPath(t.tab)->get<Toggle>();
        // All three must point to this very group, not merely to some group, or turning one tab on
        // would not turn the others off.
        EXPECT_EQ(toggle->group(), group) << t.tab;
        EXPECT_EQ(toggle->isOn(), t.on) << t.tab;
        for (const char* part : {t.header, t.list}) {
            // The canvas group sits on the scroll view, not on its content, so the path is cut at
            // the first slash: `WeeklyScroll/contentWeekly` becomes `WeeklyScroll`. A header has
            // no slash; find then returns npos and the whole string is kept.
            Node& n = *panel.findPath(std::string(part).substr(0, std::string(part).find('/')));
            const CanvasGroup* cg = n.get<CanvasGroup>();
            ASSERT_NE(cg, nullptr) << part;
            EXPECT_EQ(cg->alpha(), t.on ? 1 : 0) << part;
            // Alpha and tap blocking must change together: a list at alpha 0 that still blocked
            // raycasts could swallow taps meant for the visible one.
            EXPECT_EQ(cg->blocksRaycasts(), t.on) << part;
        }
        Node& content = *panel.findPath(t.list);
        EXPECT_GE(content.childCount(), t.rows) << t.list;
        for (const auto& row : content.children()) {
            // A click on an entry is dispatched by this part of its name.
            EXPECT_NE(row->name().find("PreLeader"), std::string::npos) << row->name();
            EXPECT_NE(row->child(1)->get<Label>(), nullptr) << row->name();
            EXPECT_NE(row->child(2)->get<Label>(), nullptr) << row->name();
            // Unlike children 1 and 2, which carry their label themselves, child 3 may hold it
            // deeper down.
            EXPECT_NE(row->child(3)->getInChildren<Label>(), nullptr) << row->name();
        }
    }
    Node& podium = *panel.findPath("First3Lead");
    ASSERT_EQ(podium.childCount(), 3);
    for (const auto& place : podium.children()) {
        EXPECT_NE(place->name().find("PreLeader"), std::string::npos);
        // A podium place differs from a list row here: its child 3 must carry an image itself, so
        // code filling both kinds of entry cannot treat that index alike.
        EXPECT_NE(place->child(3)->get<Image>(), nullptr) << "the rank badge takes its colour";
    }
}

}  // namespace
}  // namespace okey::ui::testing
