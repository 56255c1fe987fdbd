/*
 * Checks the table screen of the shipped layout against what the code that drives it takes for
 * granted. Bound paths must hold the right components, searched names must lead to the table's own
 * nodes, children must come in the expected order, and positions and sizes must agree with the
 * rack constants in the rules headers. The scene is loaded once for a suite and shared by its
 * tests, so a test that adds or moves a node has to undo that before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "table/rules/mini_rack.h"
#include "table/rules/rack_grid.h"
#include "tests/ui/real_layout.h"

namespace okey::ui::testing {
namespace {

// Every path of the table screen that the code binds or reads by child position.
const Binding kTable[] = {
    {"VIREL", "VIREL", Needs::Fading},
    {"playersObjArr", "VIREL/playersObjArr", Needs::Node},
    {"Put1", "VIREL/Put (1)", Needs::HitImage},
    {"Put2 (the own spot, a drop target)", "VIREL/Put (2)", Needs::HitImage},
    {"Put3", "VIREL/Put (3)", Needs::HitImage},
    {"Put4", "VIREL/Put (4)", Needs::HitImage},
    {"PullObj", "VIREL/PullObj", Needs::Node},
    {"PullObj counter", "VIREL/PullObj", Needs::LabelInChildren},
    {"PullObj drop target", "VIREL/PullObj/PullTile", Needs::HitImage},
    {"GostergeObj (a drop target)", "VIREL/GostergeObj", Needs::HitImage},
    {"GostergeObj face element", "VIREL/GostergeObj/#0", Needs::Image},
    {"GostergeObj number", "VIREL/GostergeObj/#1", Needs::Label},
    {"StatusObj status line", "VIREL/StatusObj/#1", Needs::Label},
    {"StatusObj table-type line", "VIREL/StatusObj/#2", Needs::Label},
    {"CanakObj stake", "VIREL/CanakObj/#1", Needs::Label},
    {"CanakObj pot", "VIREL/CanakObj/#2", Needs::Label},
    {"Sgiconc fast-game icon", "VIREL/Sgiconc/#0", Needs::Image},
    {"Sgiconc indicator icon", "VIREL/Sgiconc/#1", Needs::Image},
    {"LeaveButton", "VIREL/LeaveButton", Needs::Button},
    {"leaveAskPanel", "VIREL/leaveAskPanel", Needs::Fading},
    {"leaveAskPanel close", "VIREL/leaveAskPanel/#1", Needs::Button},
    {"leaveAskPanel question", "VIREL/leaveAskPanel/#2", Needs::Label},
    {"leaveAskPanel confirm", "VIREL/leaveAskPanel/#3", Needs::Button},
    {"leaveAskPanel close 2", "VIREL/leaveAskPanel/#4", Needs::Button},
    {"istakaObj (input switched by its group)", "VIREL/istakaObj", Needs::Fading},
    {"istakaObj background", "VIREL/istakaObj", Needs::HitImage},
    {"dizObj runs", "VIREL/dizObj/#0", Needs::Button},
    {"dizObj pairs", "VIREL/dizObj/#1", Needs::Button},
    {"dizObj go pairs", "VIREL/dizObj/#2", Needs::Button},
    {"dizObj go pairs caption", "VIREL/dizObj/#2", Needs::LabelInChildren},
    {"dizObj sound toggle", "VIREL/dizObj/#3", Needs::ToggleInChildren},
    {"YerTPanel", "VIREL/YerTPanel", Needs::Fading},
    {"YerTPanel close", "VIREL/YerTPanel/#1", Needs::Button},
    {"CiftGitContent", "VIREL/YerTPanel/CiftGitContent", Needs::Node},
    {"ciftAskPanel", "VIREL/ciftAskPanel", Needs::Fading},
    {"ciftAskPanel close", "VIREL/ciftAskPanel/#1", Needs::Button},
    {"ciftAskPanel question", "VIREL/ciftAskPanel/#2", Needs::Label},
    {"ciftAskPanel confirm", "VIREL/ciftAskPanel/#3", Needs::Button},
    {"ciftAskPanel close 2", "VIREL/ciftAskPanel/#4", Needs::Button},
    {"istakaMiniObj", "VIREL/istakaMiniObj", Needs::Node},
    {"istakaMiniObj congratulation", "VIREL/istakaMiniObj/#0", Needs::Button},
    {"woncircleobj", "VIREL/woncircleobj", Needs::Image},
    {"PullTweenObj", "VIREL/PullTweenObj", Needs::Node},
    {"DavetPanel", "VIREL/DavetPanel", Needs::Fading},
    {"DavetPanel close", "VIREL/DavetPanel/#1", Needs::Button},
    {"DavetContent", "VIREL/DavetPanel/#2/#0/#0/#0", Needs::Node},
    {"DavetPanel list", "VIREL/DavetPanel/#2", Needs::ScrollView},
    {"ChatPanel", "VIREL/ChatPanel", Needs::Fading},
    {"GChatScrollRect", "VIREL/ChatPanel/GChatScrollRect", Needs::ScrollView},
    {"GameChatLorem", "VIREL/ChatPanel/GChatScrollRect/GameChatLorem", Needs::Label},
    {"chatInputField", "VIREL/ChatPanel/InputFieldChat/chatInputField", Needs::InputField},
    {"SpectorRect", "VIREL/ChatPanel/SpectorRect", Needs::ScrollView},
    {"HazirMesajlar", "VIREL/ChatPanel/HazirMesajlar", Needs::Node},
    {"ButtonChatPanel", "VIREL/ButtonChatPanel", Needs::Button},
};

using TableLayout = RealLayout;

// Runs one test for each row of kTable. The layout comes from the inherited static set-up, so it
// is loaded once for the suite and not again for each row.
class TableBindings : public TableLayout, public ::testing::WithParamInterface<Binding> {};

// The work is done by holds(), whose result carries the failure text. If the first child of dizObj
// lost its button, the message would be "VIREL/dizObj/#0 has no button", and the row itself is
// printed through PrintTo.
TEST_P(TableBindings, PathHoldsWhatTheCodeNeeds) {
    EXPECT_TRUE(holds(root(), GetParam()));
}

// GoogleTest accepts only letters, digits and underscores in such a name, so a path like
// "VIREL/Put (1)" cannot serve. The row index is used instead: "row2" is the Put1 binding,
// counting from 0.
INSTANTIATE_TEST_SUITE_P(Table, TableBindings, ::testing::ValuesIn(kTable),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

// The code also finds nodes by name from the canvas (first match, depth first): a name used
// again elsewhere, in the lobby say, would bind the wrong node.
TEST_F(TableLayout, NamesTheCodeSearchesForAreFoundOnTheTable) {
    // Each name is searched from the canvas, not from VIREL, because a match in another screen
    // that comes earlier in the tree has to show up here as a failure.
    for (const char* name :
         {"playersObjArr", "Put (1)",        "Put (2)",       "Put (3)",       "Put (4)",
          "PullObj",       "PullTile",       "GostergeObj",   "StatusObj",     "CanakObj",
          "Sgiconc",       "LeaveButton",    "leaveAskPanel", "istakaObj",     "dizObj",
          "YerTPanel",     "CiftGitContent", "ciftAskPanel",  "istakaMiniObj", "woncircleobj",
          "PullTweenObj",  "DavetPanel",     "DavetContent",  "ChatPanel",     "GChatScrollRect",
          "GameChatLorem", "chatInputField", "SpectorRect",   "HazirMesajlar", "ButtonChatPanel"}) {
        Node* found = root().find(name);
        ASSERT_NE(found, nullptr) << name;
        // Being somewhere below VIREL is enough for these names; kTable checks the exact paths and
        // the components.
        EXPECT_TRUE(found->isDescendantOf(at("VIREL"))) << name;
    }
    // These three are compared by address. DavetContent is bound in kTable through child numbers,
    // so this ties the name and the numbered path to the same node.
    EXPECT_EQ(root().find("DavetContent"), &at("VIREL/DavetPanel/#2/#0/#0/#0"));
    EXPECT_EQ(root().find("DisconPanel"), &at("DisconPanel")) << "the table adds none of its own";
    EXPECT_EQ(root().find("VIREL"), &at("VIREL"));
}

TEST_F(TableLayout, EachSeatViewHasThePartsTheCodeReads) {
    Node& seats = at("VIREL/playersObjArr");
    // The loops here index the views directly, so a wrong count ends the test before a child that
    // is not there is dereferenced.
    ASSERT_EQ(seats.childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("seat view " + std::to_string(i));
        Node& seat = *seats.child(i);
        // A press on an empty seat asks for the first of the digits 2, 3, 4, 1 in the name.
        const std::string& name = seat.name();
        EXPECT_NE(name.find("Player"), std::string::npos);
        // Repeats that search: the digits are tried in the order 2, 3, 4, 1, and the first one
        // present wins wherever it stands in the name. A name holding both 1 and 3 would give 3,
        // so the first view must contain none of 2, 3 and 4. With no digit at all the value stays
        // 0 and the check fails.
        char digit = 0;
        for (char d : {'2', '3', '4', '1'})
            if (!digit && name.find(d) != std::string::npos) digit = d;
        // View i must yield digit i + 1, so view 2 has to ask for seat 3.
        EXPECT_EQ(digit, '1' + i) << name;

        // A seat view holds two alternatives, child 0 for the empty seat and child 1 for the
        // occupied one. The layout starts with the first shown and the second hidden.
        Node& empty = requireNode(seat, "#0");
        ASSERT_NE(empty.getInChildren<Label>(), nullptr);
        EXPECT_EQ(empty.getInChildren<Label>()->text(), "otur");
        EXPECT_TRUE(empty.active());
        EXPECT_EQ(empty.getInChildren<Button>(), nullptr)
            << "a press on the empty seat must reach the seat view";

        Node& occupied = requireNode(seat, "#1");
        EXPECT_FALSE(occupied.active());
        EXPECT_NE(requireNode(occupied, "#0/#0").get<Image>(), nullptr) << "the avatar picture";
        // A subtree search from the avatar's holder must end at the picture itself. An image on
        // the holder or ahead of the picture would be found first and take its place.
        EXPECT_EQ(requireNode(occupied, "#0").getInChildren<Image>(),
                  requireNode(occupied, "#0/#0").get<Image>());
        ASSERT_NE(requireNode(occupied, "#1").get<Label>(), nullptr);
        EXPECT_FALSE(requireNode(occupied, "#1").get<Label>()->richText()) << "a typed name";
        EXPECT_NE(requireNode(occupied, "#2").get<Label>(), nullptr) << "the chip label";

        // The ring, the phone and the badge are reached by name, so their order among the occupied
        // part's children is free, unlike that of children 0 to 2.
        Node& ring = requireNode(occupied, "TurnRing");
        ASSERT_NE(ring.get<Image>(), nullptr);
        EXPECT_EQ(ring.get<Image>()->fillMethod(), FillMethod::Radial360);
        EXPECT_FALSE(ring.active());
        Node& phone = requireNode(occupied, "Image_phone (i)");
        EXPECT_FALSE(phone.active());
        EXPECT_TRUE(phone.get<Image>()->raycastTarget()) << "pressing it shows a notice";
        EXPECT_FALSE(requireNode(occupied, "PairsBadge").active());

        // The bubble is child 2 of the seat view itself, not of the occupied part, so hiding that
        // part does not hide the bubble.
        Node& bubble = requireNode(seat, "#2");
        EXPECT_NE(bubble.get<CanvasGroup>(), nullptr);
        EXPECT_FALSE(bubble.active());
        ASSERT_NE(bubble.getInChildren<Label>(), nullptr);
        EXPECT_FALSE(bubble.getInChildren<Label>()->richText()) << "a chat line someone typed";

        Node& gift = requireNode(seat, "GiftButton");
        EXPECT_NE(gift.get<Button>(), nullptr);
        EXPECT_EQ(gift.localPosition(), (Vec3{-122, -35, 0})) << "where a gift comes to rest";
    }
    // Authored at the bottom, right, top and left places.
    const auto pos = [&](int i) { return seats.child(i)->localPosition(); };
    // Taken together, view 0 is lowest, views 1 and 3 share a height above it, and view 2 is
    // highest. In x, view 3 lies left of view 2 and view 2 left of view 1.
    EXPECT_LT(pos(0).y, pos(1).y);
    EXPECT_LT(pos(1).y, pos(2).y);
    EXPECT_GT(pos(1).x, pos(2).x);
    EXPECT_LT(pos(3).x, pos(2).x);
    EXPECT_EQ(pos(1).y, pos(3).y);
}

// Checks the state the layout file leaves behind before any table code has run. A fading panel
// needs both marks of being closed, inactive and alpha 0, while its stored position is already the
// open one.
TEST_F(TableLayout, StartsHiddenWithPanelsAtRestOfTheirSlide) {
    EXPECT_FALSE(at("VIREL").active());
    EXPECT_EQ(at("VIREL").get<CanvasGroup>()->alpha(), 0);
    for (const char* panel :
         {"leaveAskPanel", "ciftAskPanel", "YerTPanel", "DavetPanel", "ChatPanel"}) {
        Node& p = at(std::string("VIREL/") + panel);
        EXPECT_FALSE(p.active()) << panel;
        EXPECT_EQ(p.get<CanvasGroup>()->alpha(), 0) << panel;
        EXPECT_EQ(p.localPosition().y, 0) << panel << " slides in to local y 0";
    }
    for (const char* hidden : {"istakaMiniObj", "woncircleobj", "Sgiconc/#0", "Sgiconc/#1"})
        EXPECT_FALSE(at(std::string("VIREL/") + hidden).active()) << hidden;
    // These are expected active although VIREL above them is not, so the check concerns a node's
    // own flag and not whether it can be seen. They appear as soon as the screen is switched on.
    for (const char* shown : {"StatusObj", "CanakObj", "istakaObj", "dizObj", "PullObj",
                              "GostergeObj", "LeaveButton", "ButtonChatPanel"})
        EXPECT_TRUE(at(std::string("VIREL/") + shown).active()) << shown;

    // Pre-made rows and slots show only once the code fills them.
    for (const char* list : {"VIREL/DavetPanel/#2/#0/#0/#0", "VIREL/YerTPanel/CiftGitContent",
                             "VIREL/ChatPanel/SpectorRect/Content"}) {
        Node& l = at(list);
        // Without this an empty list would pass, since the loop below would have nothing to look
        // at.
        EXPECT_GT(l.childCount(), 0) << list;
        for (const auto& row : l.children()) EXPECT_FALSE(row->active()) << row->name();
    }
    EXPECT_GE(at("VIREL/DavetPanel/#2/#0/#0/#0").childCount(), 51) << "the server sends up to 51";

    EXPECT_EQ(at("VIREL/dizObj/#2").getInChildren<Label>()->text(), "Çift\nGit");
    // The toggle is off while sound plays, so switching it on stands for muting.
    EXPECT_FALSE(at("VIREL/dizObj/#3").getInChildren<Toggle>()->isOn()) << "starts with sound";
    // The log label interprets tags, while the text being typed is shown as it is.
    EXPECT_TRUE(at("VIREL/ChatPanel/GChatScrollRect/GameChatLorem").get<Label>()->richText());
    EXPECT_FALSE(at("VIREL/ChatPanel/InputFieldChat/chatInputField/Text").get<Label>()->richText());
}

TEST_F(TableLayout, CannedMessagesAreButtonsWithTextAndAFullCooldownBar) {
    Node& canned = at("VIREL/ChatPanel/HazirMesajlar");
    // Guards the loop below, which would pass on an empty list.
    ASSERT_GT(canned.childCount(), 0);
    for (const auto& b : canned.children()) {
        SCOPED_TRACE(b->name());
        EXPECT_NE(b->get<Button>(), nullptr);
        // The bar is taken by position as child 0, and its fill is its x scale, where 1 is full.
        // Requiring that it has no label of its own catches the bar and the caption being swapped.
        Node& bar = *b->child(0);
        EXPECT_EQ(bar.get<Label>(), nullptr);
        EXPECT_EQ(bar.localScale().x, 1) << "a full bar lets the message be sent";
        ASSERT_NE(b->getInChildren<Label>(), nullptr);
        EXPECT_FALSE(b->getInChildren<Label>()->text().empty());
    }
}

// Rows are read by child number, so moving a part within a row breaks it even when nothing is
// missing. Neither loop here notices an empty list; StartsHiddenWithPanelsAtRestOfTheirSlide
// checks that both lists have rows.
TEST_F(TableLayout, InvitationRowsHaveTheirPartsInOrder) {
    for (const auto& row : at("VIREL/DavetPanel/#2/#0/#0/#0").children()) {
        SCOPED_TRACE(row->name());
        EXPECT_NE(requireNode(*row, "#1").get<Label>(), nullptr) << "chips";
        ASSERT_NE(requireNode(*row, "#2").get<Label>(), nullptr) << "name";
        EXPECT_FALSE(requireNode(*row, "#2").get<Label>()->richText());
        Node& invite = requireNode(*row, "#3");
        // The name only has to contain this text, so anything may stand before or after it.
        EXPECT_NE(invite.name().find("Button (i) (DavetSent)"), std::string::npos);
        EXPECT_NE(invite.get<Button>(), nullptr);
        EXPECT_NE(invite.get<Image>(), nullptr) << "the background that fades";
        ASSERT_NE(invite.getInChildren<Label>(), nullptr);
        EXPECT_EQ(invite.getInChildren<Label>()->text(), "Davet Et");
        EXPECT_NE(requireNode(invite, "#1").get<Image>(), nullptr) << "the icon";
    }
    for (const auto& row : at("VIREL/ChatPanel/SpectorRect/Content").children()) {
        EXPECT_NE(row->name().find("Spector"), std::string::npos);
        ASSERT_NE(requireNode(*row, "#1").get<Label>(), nullptr);
        EXPECT_FALSE(requireNode(*row, "#1").get<Label>()->richText());
    }
}

TEST_F(TableLayout, TileTemplateInstantiatesWithNumberAndFaceElement) {
    // Templates stay outside the scene, so a copy is made under the rack, the parent whose units
    // the size limits below are given in.
    Node& tile = s_scene->instantiate(s_layout->templ("TileObj"), at("VIREL/istakaObj"));
    EXPECT_NE(tile.get<CanvasGroup>(), nullptr) << "switches off hits while a tile must not move";
    ASSERT_NE(tile.get<Image>(), nullptr);
    EXPECT_TRUE(tile.get<Image>()->raycastTarget());
    // The number is the first text; the face element is child 0; child 1 holds the number,
    // hidden on a face-down tile. Nothing inside catches the pointer, so a drop names the tile.
    Label* number = tile.getInChildren<Label>();
    ASSERT_NE(number, nullptr);
    // Comparing nodes proves that the first label found in the subtree is the one on child 1. A
    // label on the tile itself or under child 0 would come first and receive the number instead.
    EXPECT_EQ(number->node(), tile.child(1));
    EXPECT_FALSE(number->richText());
    EXPECT_NE(tile.child(0)->get<Image>(), nullptr);
    EXPECT_EQ(tile.child(0)->getInChildren<Label>(), nullptr);
    for (const auto& c : tile.children()) {
        if (auto* img = c->get<Image>()) {
            EXPECT_FALSE(img->raycastTarget()) << c->name();
        }
        if (auto* lbl = c->get<Label>()) {
            EXPECT_FALSE(lbl->raycastTarget()) << c->name();
        }
    }
    // Tile centres are one tspace apart in a row, and the two rows are top - bottom apart. A tile
    // of exactly that size is allowed, as neighbours then only touch.
    EXPECT_LE(tile.size().x, rules::tspace) << "neighbouring tiles must not overlap";
    EXPECT_LE(tile.size().y, rules::top - rules::bottom);
    // The scene is shared, and a leftover tile would stay on the rack for the tests that follow.
    s_scene->destroy(tile);
}

// The world rectangle of a node.
Rect worldRect(const Node& n) {
    // Two opposite corners are converted and then sorted again, because a negative scale swaps
    // them. A node at the origin with x scale -1 and local x from -10 to 30 gives 10 and -30,
    // which become min -30 and max 10. Two corners describe the rectangle only for a node that is
    // not tilted.
    const Rect r = n.rect();
    const Vec2 a = n.localToWorld(r.min);
    const Vec2 b = n.localToWorld(r.max);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// The comparisons are strict, so rectangles that share just an edge do not overlap: with x ranges
// 0 to 10 and 10 to 20, the test 10 < 10 fails.
bool overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Ties the layout's rack to the slot positions in the rules code. The targets must stand at
// exactly those positions, and a tile centred on any slot must lie wholly on the board.
TEST_F(TableLayout, RackHoldsADropTargetAtEverySlotOfTheGrid) {
    Node& rack = at("VIREL/istakaObj");
    EXPECT_EQ(rack.localScale(), (Vec3{1, 1, 1})) << "slot values are in the rack's own units";
    // The local scale covers the rack alone; this one also takes in its ancestors, where a scale
    // would stretch the slot spacing just the same.
    EXPECT_EQ(rack.lossyScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(rack.rotationZ(), 0);
    // The drop targets come first, so tiles added later lie above them.
    ASSERT_GE(rack.childCount(), 2 * rules::kRackColumns);
    const Rect board = rack.rect();
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < rules::kRackColumns; ++k) {
            // Targets are stored row by row, the top row first. Slot k of the bottom row is
            // therefore child kRackColumns + k.
            Node& target = *rack.child(row * rules::kRackColumns + k);
            SCOPED_TRACE(target.name());
            EXPECT_NE(target.name().find("Dizim"), std::string::npos);
            const Vec2 slot = row == 0 ? rules::topSlot(k) : rules::bottomSlot(k);
            EXPECT_EQ(target.localPosition(), (Vec3{slot.x, slot.y, 0}));
            EXPECT_EQ(target.localScale(), (Vec3{1, 1, 1}));
            ASSERT_NE(target.get<Image>(), nullptr);
            EXPECT_TRUE(target.get<Image>()->raycastTarget());
            // A drop over one slot is never caught by its neighbour.
            EXPECT_LE(target.size().x, rules::tspace);
            EXPECT_LE(target.size().y, rules::top - rules::bottom);
            // A slot position is the centre of a tile, so half a tile is added on each side before
            // comparing with the board. The size comes from the template, so enlarging the tile
            // there can make this fail.
            const Vec2 tile = s_layout->templ("TileObj").size();
            const Vec2 half{tile.x / 2, tile.y / 2};
            EXPECT_GE(slot.x - half.x, board.min.x);
            EXPECT_LE(slot.x + half.x, board.max.x);
            EXPECT_GE(slot.y - half.y, board.min.y);
            EXPECT_LE(slot.y + half.y, board.max.y);
        }
    }
    // The canvas origin is at its centre, which puts the lower edge at minus half the height.
    EXPECT_GE(worldRect(rack).min.y, -Scene::kCanvasHeight / 2);
    // Child 1 is the occupied part of a seat view, the one that must stay clear of the rack.
    for (const auto& seat : at("VIREL/playersObjArr").children())
        EXPECT_FALSE(overlap(worldRect(*seat->child(1)), worldRect(rack))) << seat->name();
}

TEST_F(TableLayout, DiscardSpotsShareTheRackFrameAndSitWhereTheirDiscardsComeFrom) {
    Node& rack = at("VIREL/istakaObj");
    // Index i stands for Put (i + 1), so indices 0 and 1 are spots (1) and (2) in the checks
    // below.
    Node* spots[4] = {&at("VIREL/Put (1)"), &at("VIREL/Put (2)"), &at("VIREL/Put (3)"),
                      &at("VIREL/Put (4)")};
    // A draw compares a discard's x on the rack with Put1's own x, so both frames agree in x.
    for (Node* s : spots) {
        SCOPED_TRACE(s->name());
        // A spot's local position counts in its parent's frame and a discard's in the rack's,
        // hence the parent on one side and the rack itself on the other. Equal origins in x and a
        // scale of 1 make the two numbers comparable. The y origins may differ.
        EXPECT_EQ(s->parent()->localToWorld({0, 0}).x, rack.localToWorld({0, 0}).x);
        EXPECT_EQ(s->parent()->lossyScale(), (Vec3{1, 1, 1}));
    }
    const auto p = [&](int i) { return spots[i]->localPosition(); };
    // (1) between the left seat and the own one, (2) between the own and the right one, (3)
    // between right and top, (4) between top and left.
    EXPECT_LT(p(0).x, 0);
    EXPECT_GT(p(1).x, 0);
    EXPECT_GT(p(2).x, 0);
    EXPECT_LT(p(3).x, 0);
    // On either side the spot next to the own seat lies lower than the one next to the top seat.
    EXPECT_LT(p(0).y, p(3).y);
    EXPECT_LT(p(1).y, p(2).y);

    // A narrow screen moves (1) and (2) up by 42 and (3) and (4) down by 30; either way a spot
    // stays on the canvas, clear of the rack and of the middle of the table.
    const Rect canvas{{-Scene::kCanvasWidth / 2, -Scene::kCanvasHeight / 2},
                      {Scene::kCanvasWidth / 2, Scene::kCanvasHeight / 2}};
    // Shift 0 tests the authored place and shift 1 the moved one. With shift 1, spot (1) at y -100
    // would go to -58, and spot (3) at y 100 would go to 70.
    for (float shift : {0.f, 1.f}) {
        for (int i = 0; i < 4; ++i) {
            Node& s = *spots[i];
            const Vec3 authored = s.localPosition();
            s.setLocalPosition(
                {authored.x, authored.y + shift * (i < 2 ? 42.f : -30.f), authored.z});
            const Rect r = worldRect(s);
            EXPECT_FALSE(overlap(r, worldRect(rack))) << s.name() << " shift " << shift;
            EXPECT_FALSE(overlap(r, worldRect(at("VIREL/PullObj")))) << s.name();
            EXPECT_FALSE(overlap(r, worldRect(at("VIREL/StatusObj")))) << s.name();
            EXPECT_FALSE(overlap(r, worldRect(at("VIREL/CanakObj")))) << s.name();
            for (const auto& seat : at("VIREL/playersObjArr").children())
                EXPECT_FALSE(overlap(r, worldRect(*seat->child(1)))) << s.name() << seat->name();
            EXPECT_GE(r.min.y, canvas.min.y);
            EXPECT_LE(r.max.y, canvas.max.y);
            // Put back for the next round and for later tests on the shared scene. The checks
            // above are EXPECT and not ASSERT, so a failed one does not leave the function before
            // this line.
            s.setLocalPosition(authored);
        }
    }
}

// A local position counts in the frame of the node's parent, so the parent of the pile or the
// indicator is compared with PullTweenObj itself, under which the tiles fly.
TEST_F(TableLayout, FlyingTilesShareTheFrameOfThePileAndTheIndicator) {
    // Flying tiles start at the pile's or the indicator's local position under PullTweenObj.
    Node& fly = at("VIREL/PullTweenObj");
    for (const char* from : {"VIREL/PullObj", "VIREL/GostergeObj"}) {
        const Node& parent = *at(from).parent();
        // The first point shows that the origins agree, the second that scale and rotation do too.
        // Were one frame scaled by 2, (0, 0) would still match but (100, -50) would not.
        for (Vec2 v : {Vec2{0, 0}, Vec2{100, -50}}) {
            EXPECT_EQ(parent.localToWorld(v).x, fly.localToWorld(v).x) << from;
            EXPECT_EQ(parent.localToWorld(v).y, fly.localToWorld(v).y) << from;
        }
    }
}

TEST_F(TableLayout, SmallRackBoardHoldsItsRowsAndTheTileShownApart) {
    Node& mini = at("VIREL/istakaMiniObj");
    // It is placed from a seat view's local position, so both count in the same frame.
    for (Vec2 v : {Vec2{0, 0}, Vec2{100, -50}}) {
        // Seat views are children of playersObjArr, so their positions count in its frame, while
        // the board's own position counts in its parent's.
        EXPECT_EQ(mini.parent()->localToWorld(v).x, at("VIREL/playersObjArr").localToWorld(v).x);
        EXPECT_EQ(mini.parent()->localToWorld(v).y, at("VIREL/playersObjArr").localToWorld(v).y);
    }
    EXPECT_EQ(mini.localScale(), (Vec3{1, 1, 1}));
    ASSERT_GE(mini.childCount(), 2) << "two fixed elements before the shown tiles";
    EXPECT_NE(mini.child(0)->get<Button>(), nullptr);
    const Rect board = mini.rect();
    const Vec2 tile = s_layout->templ("TileObj").size();
    // Half of a half-size tile is a quarter of the template's size: a template 60 wide is shown 30
    // wide and reaches 15 to each side of its centre.
    const Vec2 half{tile.x / 4, tile.y / 4};  // tiles there are half size
    // The first two centres are opposite corners of the rows, so tiles centred between them fit if
    // these do. The third is the place of the tile shown apart, which lies on the same board.
    for (Vec2 c : {Vec2{rules::mini_sol, rules::mini_ust}, Vec2{rules::mini_sag, rules::mini_alt},
                   rules::kMiniApartOrigin}) {
        EXPECT_GE(c.x - half.x, board.min.x) << c.x;
        EXPECT_LE(c.x + half.x, board.max.x) << c.x;
        EXPECT_GE(c.y - half.y, board.min.y) << c.y;
        EXPECT_LE(c.y + half.y, board.max.y) << c.y;
    }
}

}  // namespace
}  // namespace okey::ui::testing
