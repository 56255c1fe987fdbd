/*
 * Turns a table of text paths into handles to scene nodes and stores them in FunctionsState, so
 * that the controller reaches its nodes through fields and not through searches. bindNodes takes
 * the rows in table order: it walks each path from the root, checks that the node found carries
 * the component its row asks for, then writes the handle through the row's slot function. bindNode
 * puts one path through the same walk and check for a caller that keeps its own fields, and hands
 * back the node itself. Both report failure by throwing LayoutBindingError; only a missing row
 * marked Pending is collected and returned instead.
 */
#include "core/controller/node_bindings.h"

#include <charconv>
#include <cstddef>

#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/dropdown.h"
#include "platform/scene/image.h"
#include "platform/scene/input_field.h"
#include "platform/scene/label.h"
#include "platform/scene/scroll_view.h"
#include "platform/scene/slider.h"
#include "platform/scene/toggle.h"

namespace okey {

namespace {

// The member is a template argument, so each instantiation is an ordinary function without
// captured data, and its address fits the plain function pointer in NodeBinding::slot.
// field<&S::VIREL>, for example, is a function that returns state.VIREL by reference, ready to be
// assigned.
template <NodeHandle FunctionsState::*F>
NodeHandle& field(FunctionsState& s) {
    // Returns a reference into the caller's state, valid as long as that state lives; returning by
    // value would make the assignment in bindNodes change a temporary.
    return s.*F;
}

template <auto F, std::size_t I>
NodeHandle& element(FunctionsState& s) {
    return (s.*F)[I];
}

using S = FunctionsState;
// Short names that keep a table row on one or two lines. A row marked In stops the binding when
// its node is absent; a row marked Later only ends up in the list bindNodes returns.
constexpr auto In = Presence::InLayout;
constexpr auto Later = Presence::Pending;

// clang-format off
const NodeBinding kBindings[] = {
    // Screens and login.
    {"LOGINSCREEN", "LOGINSCREEN", Needs::Node, In, field<&S::LOGINSCREEN>},
    {"LOBBYSCREEN", "LOBBYSCREEN", Needs::Fading, In, field<&S::LOBBYSCREEN>},
    {"VIREL", "VIREL", Needs::Fading, In, field<&S::VIREL>},
    {"LoginLoading", "LOGINSCREEN/LoginLoading", Needs::Image, In, field<&S::LoginLoading>},
    {"FBLoginButton", "LOGINSCREEN/FBLoginButton", Needs::Button, In, field<&S::FBLoginButton>},
    {"GuestLoginButton", "LOGINSCREEN/GuestLoginButton", Needs::Button, In,
     field<&S::GuestLoginButton>},

    // Notices: the box, and its first child the label.
    {"ToastObj", "TopNoticeAnchor/ToastObj", Needs::Image, In, field<&S::ToastObj>},
    {"ToastObj label", "TopNoticeAnchor/ToastObj/#0", Needs::Label, In, nullptr},
    {"ToastObj2", "SideNoticeAnchor/ToastObj2", Needs::Image, In, field<&S::ToastObj2>},
    {"ToastObj2 label", "SideNoticeAnchor/ToastObj2/#0", Needs::Label, In, nullptr},

    // Settings, disconnection and ban.
    {"ButtonSetting", "ButtonSetting", Needs::Button, In, field<&S::ButtonSetting>},
    {"SettingPanel", "SettingPanel", Needs::Fading, In, field<&S::SettingPanel>},
    {"SettingPanel close", "SettingPanel/#0", Needs::Button, In, nullptr},
    {"ButtonSet 0", "SettingPanel/ButtonSet/#0", Needs::Button, In, element<&S::ButtonSet, 0>},
    {"ButtonSet 1", "SettingPanel/ButtonSet/#1", Needs::Button, In, element<&S::ButtonSet, 1>},
    {"ButtonSet 2", "SettingPanel/ButtonSet/#2", Needs::Button, In, element<&S::ButtonSet, 2>},
    {"ButtonSet 3", "SettingPanel/ButtonSet/#3", Needs::Button, In, element<&S::ButtonSet, 3>},
    {"ButtonSet 4", "SettingPanel/ButtonSet/#4", Needs::Button, In, element<&S::ButtonSet, 4>},
    {"SesToggle", "SettingPanel/SesToggle", Needs::Toggle, In, field<&S::SesToggle>},
    {"DisconPanel", "DisconPanel", Needs::Fading, In, field<&S::DisconPanel>},
    {"DisconPanel reconnect", "DisconPanel/#1", Needs::Button, In, nullptr},
    {"DisconPanel turning animation", "DisconPanel/#2", Needs::Image, In, nullptr},
    {"BannedPanel", "BannedPanel", Needs::Node, In, field<&S::BannedPanel>},

    // Profile, statistics and report.
    {"StatsPanel", "*StatsPanel", Needs::Fading, In, field<&S::StatsPanel>},
    {"StatsPanel close", "*StatsPanel/#1", Needs::Button, In, nullptr},
    {"StatsProfile", "*StatsProfile", Needs::Node, In, field<&S::StatsProfile>},
    {"StatsProfile picture", "*StatsProfile/#0", Needs::Image, In, nullptr},
    {"StatsProfile name", "*StatsProfile/#1", Needs::Label, In, nullptr},
    {"StatsProfile chips", "*StatsProfile/#2", Needs::Label, In, nullptr},
    {"StatsContent", "*StatsPanel/#3", Needs::Node, In, field<&S::StatsContent>},
    {"StatsFill", "*StatsPanel/#3/#2", Needs::Node, In, field<&S::StatsFill>},
    {"StatsFill last text", "*StatsPanel/#3/#2/#7", Needs::Label, In, nullptr},
    {"StatsLoading", "*StatsLoading", Needs::Image, In, field<&S::StatsLoading>},
    {"FriendAddButton", "*FriendAddButton", Needs::Button, In, field<&S::FriendAddButton>},
    {"FriendAddButton label", "*FriendAddButton", Needs::Label, In, nullptr},
    {"QuietButton", "*QuietButton", Needs::Button, In, field<&S::QuietButton>},
    {"QuietButton label", "*QuietButton", Needs::Label, In, nullptr},
    {"ReportButton", "*ReportButton", Needs::Button, In, field<&S::ReportButton>},
    {"ReportPanel", "*ReportPanel", Needs::Node, In, field<&S::ReportPanel>},
    {"ReportPanel input", "*ReportPanel/#1", Needs::InputField, In, nullptr},
    {"ReportPanel send", "*ReportPanel/#2", Needs::Button, In, nullptr},
    {"NameCContent", "*NameCContent", Needs::Node, In, field<&S::NameCContent>},
    {"NameCContent input", "*NameCContent/#0", Needs::InputField, In, nullptr},
    {"NameCContent confirm", "*NameCContent/#1", Needs::Button, In, nullptr},
    {"NameChangeButton", "*NameChangeButton", Needs::Button, In, field<&S::NameChangeButton>},
    {"ProfileObject picture", "LOBBYSCREEN/*ProfileObject/#0", Needs::Image, In, nullptr},
    {"ProfileObject name", "LOBBYSCREEN/*ProfileObject/#1", Needs::Label, In, nullptr},
    {"ChipButton", "LOBBYSCREEN/*ChipButton", Needs::Label, In, field<&S::ChipButton>},
    {"onlineTx", "LOBBYSCREEN/*onlineTx", Needs::Label, In, field<&S::onlineTx>},

    // Lobby.
    {"ProfileObject", "LOBBYSCREEN/*ProfileObject", Needs::Node, In, field<&S::ProfileObject>},
    {"SwipeScript", "LOBBYSCREEN/*SwipeScript", Needs::ScrollView, In, field<&S::SwipeScript>},
    {"preroomObjArr 0", "LOBBYSCREEN/*preroomObjArr/#0", Needs::Node, In,
     element<&S::preroomObjArr, 0>},
    {"preroomObjArr 1", "LOBBYSCREEN/*preroomObjArr/#1", Needs::Node, In,
     element<&S::preroomObjArr, 1>},
    {"preroomObjArr 2", "LOBBYSCREEN/*preroomObjArr/#2", Needs::Node, In,
     element<&S::preroomObjArr, 2>},
    {"preroomObjArr 3", "LOBBYSCREEN/*preroomObjArr/#3", Needs::Node, In,
     element<&S::preroomObjArr, 3>},
    {"preroomObjArr 4", "LOBBYSCREEN/*preroomObjArr/#4", Needs::Node, In,
     element<&S::preroomObjArr, 4>},
    {"preroomObjArr 5", "LOBBYSCREEN/*preroomObjArr/#5", Needs::Node, In,
     element<&S::preroomObjArr, 5>},
    {"ContentPreList", "LOBBYSCREEN/*ContentPreList", Needs::Node, In,
     field<&S::ContentPreList>},
    {"PreList", "LOBBYSCREEN/*ContentPreList/#0", Needs::Node, In, field<&S::PreList>},
    {"GamelistLoading", "LOBBYSCREEN/*GamelistLoading", Needs::Node, In,
     field<&S::GamelistLoading>},
    {"CreatePanel", "*CreatePanel", Needs::Fading, In, field<&S::CreatePanel>},
    {"CreatePanel close", "*CreatePanel/#1", Needs::Button, In, nullptr},
    {"CreatePanel create", "*CreatePanel/#3", Needs::Button, In, nullptr},
    {"CreatePanelContent", "*CreatePanelContent", Needs::Node, In,
     field<&S::CreatePanelContent>},
    {"CreateSlider", "*CreatePanelContent/#0", Needs::Slider, In, field<&S::CreateSlider>},
    {"CreateFormatTx", "*CreatePanelContent/#0/#3", Needs::Label, In,
     field<&S::CreateFormatTx>},
    {"CreateGameButton", "*CreateGameButton", Needs::Button, In, field<&S::CreateGameButton>},
    {"BonusButton", "*BonusButton", Needs::Button, In, field<&S::BonusButton>},
    {"sp_stArr 0", "LOBBYSCREEN/*sp_stArr/#0", Needs::Node, In, element<&S::sp_stArr, 0>},
    {"sp_stArr 1", "LOBBYSCREEN/*sp_stArr/#1", Needs::Node, In, element<&S::sp_stArr, 1>},

    // Table.
    {"playersObjArr 0", "VIREL/*playersObjArr/#0", Needs::Node, In,
     element<&S::playersObjArr, 0>},
    {"playersObjArr 1", "VIREL/*playersObjArr/#1", Needs::Node, In,
     element<&S::playersObjArr, 1>},
    {"playersObjArr 2", "VIREL/*playersObjArr/#2", Needs::Node, In,
     element<&S::playersObjArr, 2>},
    {"playersObjArr 3", "VIREL/*playersObjArr/#3", Needs::Node, In,
     element<&S::playersObjArr, 3>},
    {"Put1", "VIREL/*Put (1)", Needs::Node, In, field<&S::Put1>},
    {"Put2", "VIREL/*Put (2)", Needs::Node, In, field<&S::Put2>},
    {"Put3", "VIREL/*Put (3)", Needs::Node, In, field<&S::Put3>},
    {"Put4", "VIREL/*Put (4)", Needs::Node, In, field<&S::Put4>},
    {"PullObj", "VIREL/*PullObj", Needs::Node, In, field<&S::PullObj>},
    {"PullObj count", "VIREL/*PullObj/#1", Needs::Label, In, nullptr},
    {"istakaObj", "VIREL/*istakaObj", Needs::Fading, In, field<&S::istakaObj>},
    {"TileObj", "VIREL/*TileObj", Needs::Label, In, field<&S::TileObj>},
    {"PullTweenObj", "VIREL/*PullTweenObj", Needs::Node, In, field<&S::PullTweenObj>},
    {"CiftGitContent", "VIREL/*CiftGitContent", Needs::Node, In, field<&S::CiftGitContent>},
    {"StatusObj", "VIREL/*StatusObj", Needs::Node, In, field<&S::StatusObj>},
    {"CanakObj", "VIREL/*CanakObj", Needs::Node, In, field<&S::CanakObj>},
    {"GostergeObj", "VIREL/*GostergeObj", Needs::Node, In, field<&S::GostergeObj>},
    {"Sgiconc", "VIREL/*Sgiconc", Needs::Node, In, field<&S::Sgiconc>},
    {"SpectorRect", "VIREL/*SpectorRect", Needs::Node, In, field<&S::SpectorRect>},
    {"LeaveButton", "VIREL/*LeaveButton", Needs::Button, In, field<&S::LeaveButton>},
    {"leaveAskPanel", "*leaveAskPanel", Needs::Fading, In, field<&S::leaveAskPanel>},
    {"leaveAskPanel close", "*leaveAskPanel/#1", Needs::Button, In, nullptr},
    {"leaveAskPanel question", "*leaveAskPanel/#2", Needs::Label, In, nullptr},
    {"leaveAskPanel confirm", "*leaveAskPanel/#3", Needs::Button, In, nullptr},
    {"leaveAskPanel close 2", "*leaveAskPanel/#4", Needs::Button, In, nullptr},
    {"dizObj", "VIREL/*dizObj", Needs::Node, In, field<&S::dizObj>},
    {"dizObj runs", "VIREL/*dizObj/#0", Needs::Button, In, nullptr},
    {"dizObj pairs", "VIREL/*dizObj/#1", Needs::Button, In, nullptr},
    {"dizObj go pairs", "VIREL/*dizObj/#2", Needs::Button, In, nullptr},
    {"dizObj go pairs caption", "VIREL/*dizObj/#2", Needs::Label, In, nullptr},
    {"dizObj sound toggle", "VIREL/*dizObj/#3", Needs::Toggle, In, nullptr},
    {"YerTPanel", "*YerTPanel", Needs::Node, In, field<&S::YerTPanel>},
    {"YerTPanel close", "*YerTPanel/#1", Needs::Button, In, nullptr},
    {"ciftAskPanel", "*ciftAskPanel", Needs::Fading, In, field<&S::ciftAskPanel>},
    {"ciftAskPanel close", "*ciftAskPanel/#1", Needs::Button, In, nullptr},
    {"ciftAskPanel confirm", "*ciftAskPanel/#3", Needs::Button, In, nullptr},
    {"ciftAskPanel close 2", "*ciftAskPanel/#4", Needs::Button, In, nullptr},
    {"istakaMiniObj", "*istakaMiniObj", Needs::Node, In, field<&S::istakaMiniObj>},
    {"istakaMiniObj close", "*istakaMiniObj/#0", Needs::Button, In, nullptr},
    {"woncircleobj", "VIREL/*woncircleobj", Needs::Node, In, field<&S::woncircleobj>},

    // Friends, invitations and chat.
    {"FriendScrollRect", "LOBBYSCREEN/*FriendScrollRect", Needs::Node, In,
     field<&S::FriendScrollRect>},
    {"FriendScrollRect count", "LOBBYSCREEN/*FriendScrollRect/#2", Needs::Label, In, nullptr},
    {"preFriendObj", "*preFriendObj", Needs::Fading, In, field<&S::preFriendObj>},
    {"preFriendObj chat history", "*preFriendObj/#4", Needs::Label, In, nullptr},
    {"preFriendObj unread count", "*preFriendObj/#5", Needs::Label, In, nullptr},
    {"BoxContent", "*BoxContent", Needs::Node, In, field<&S::BoxContent>},
    {"BoxGoz", "*BoxContent/BoxGoz", Needs::Node, In, field<&S::BoxGoz>},
    {"BoxGoz rows", "*BoxContent/BoxGoz/#1", Needs::Node, In, nullptr},
    {"BoxReqest", "*BoxReqest", Needs::Node, In, field<&S::BoxReqest>},
    {"BoxReqest message", "*BoxReqest/#1/#2", Needs::Label, In, nullptr},
    {"BoxReqest accept", "*BoxReqest/#2", Needs::Button, In, nullptr},
    {"BoxReqest decline", "*BoxReqest/#3", Needs::Button, In, nullptr},
    {"DavetPanel", "*DavetPanel", Needs::Fading, In, field<&S::DavetPanel>},
    {"DavetPanel close", "*DavetPanel/#1", Needs::Button, In, nullptr},
    {"DavetContent", "*DavetPanel/#2/#0/#0/#0", Needs::Node, In, field<&S::DavetContent>},
    {"FChatScrollRect", "*FChatScrollRect", Needs::Node, In, field<&S::FChatScrollRect>},
    {"FChatScrollRect picture", "*FChatScrollRect/#3/#0", Needs::Image, In, nullptr},
    {"FChatScrollRect title", "*FChatScrollRect/#3/#1", Needs::Label, In, nullptr},
    {"FChatScrollRect close", "*FChatScrollRect/#3/#2", Needs::Button, In, nullptr},
    {"FriendChatLorem", "*FChatScrollRect/*FriendChatLorem", Needs::Label, In,
     field<&S::FriendChatLorem>},
    {"InputFieldFChat", "*InputFieldFChat", Needs::InputField, In, field<&S::InputFieldFChat>},
    {"ChatPanel", "*ChatPanel", Needs::Fading, In, field<&S::ChatPanel>},
    {"ButtonChatPanel", "*ButtonChatPanel", Needs::Button, In, field<&S::ButtonChatPanel>},
    {"chatInputField", "*chatInputField", Needs::InputField, In, field<&S::chatInputField>},
    {"GChatScrollRect", "*GChatScrollRect", Needs::ScrollView, In,
     field<&S::GChatScrollRect>},
    {"GameChatLorem", "*GameChatLorem", Needs::Label, In, field<&S::GameChatLorem>},
    {"HazirMesajlar", "*HazirMesajlar", Needs::Buttons, In, field<&S::HazirMesajlar>},
    {"speech bubble 1", "VIREL/*playersObjArr/#0/#2", Needs::Fading, In, nullptr},
    {"speech bubble 2", "VIREL/*playersObjArr/#1/#2", Needs::Fading, In, nullptr},
    {"speech bubble 3", "VIREL/*playersObjArr/#2/#2", Needs::Fading, In, nullptr},
    {"speech bubble 4", "VIREL/*playersObjArr/#3/#2", Needs::Fading, In, nullptr},

    // Developer hooks.
    {"TestButton", "*TestButton", Needs::Button, Later, field<&S::TestButton>},
    {"TestButton2", "*TestButton2", Needs::Button, Later, field<&S::TestButton2>},
};
// clang-format on

Node* step(Node& at, std::string_view name) {
    if (name.starts_with('*')) return at.find(name.substr(1));
    if (name.starts_with('#')) {
        // A value outside the valid range to start from: from_chars leaves its target untouched
        // when it finds no number.
        int index = -1;
        // Parses the characters after '#' without needing a terminated string, which matters
        // because name is a slice of a longer path: in "*StatsPanel/#3/#2" the slice "#3" is
        // followed directly by a slash.
        const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), index);
        // The whole step has to be a number. "#" alone and a number too large for int give an
        // error code, and "#2x" stops before the end; all three count as a missing node.
        if (ec != std::errc() || end != name.data() + name.size()) return nullptr;
        // from_chars accepts a minus sign, so "#-1" gets this far and is turned away by the lower
        // bound. Counting starts at 0: with four children, "#3" is the last one and "#4" yields
        // null.
        return index >= 0 && index < at.childCount() ? at.child(index) : nullptr;
    }
    // A plain name. resolveLayoutPath has already cut the path at its slashes, so what arrives
    // from there is a single step.
    return at.findPath(name);
}

// Tells whether a node has the component a row asks for. get asks the node itself, while
// getInChildren also accepts a component further down, which is how a button passes as
// Needs::Label through its caption. The check covers the kind of component and not which node it
// is: "leaveAskPanel/#1" and "#4" both need a button, so the order of children in the layout must
// stay in step with the indices in the table.
bool serves(const Node& n, Needs needs) {
    switch (needs) {
        case Needs::Node:
            return true;
        case Needs::Fading:
            return n.get<CanvasGroup>() != nullptr;
        case Needs::Button:
            return n.get<Button>() != nullptr;
        case Needs::Toggle:
            return n.getInChildren<Toggle>() != nullptr;
        case Needs::Label:
            return n.getInChildren<Label>() != nullptr;
        case Needs::Image:
            return n.get<Image>() != nullptr;
        case Needs::Slider:
            return n.getInChildren<Slider>() != nullptr;
        case Needs::InputField:
            return n.get<InputField>() != nullptr;
        // One button found is enough; the number of buttons is not checked.
        case Needs::Buttons:
            return n.getInChildren<Button>() != nullptr;
        case Needs::Dropdown:
            return n.get<Dropdown>() != nullptr;
        case Needs::ScrollView:
            return n.get<ScrollView>() != nullptr;
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so a
    // compiler can warn when a new Needs value is left out here.
    return false;
}

// Gives the words that end the "lacks ..." message, article included, as in "the layout's
// StatsLoading (*StatsLoading) lacks an image". A new Needs value needs a case both here and in
// serves.
const char* describe(Needs needs) {
    switch (needs) {
        // Kept for completeness: serves accepts every node for Needs::Node, so no message is built
        // from this text.
        case Needs::Node:
            return "a node";
        case Needs::Fading:
            return "a canvas group";
        case Needs::Button:
            return "a button";
        case Needs::Toggle:
            return "a toggle";
        case Needs::Label:
            return "a label";
        case Needs::Image:
            return "an image";
        case Needs::Slider:
            return "a slider";
        case Needs::InputField:
            return "an input field";
        case Needs::Buttons:
            return "buttons";
        case Needs::Dropdown:
            return "a dropdown";
        case Needs::ScrollView:
            return "a scroll view";
    }
    return "?";
}

}  // namespace

// The span views a static array, so it stays valid for the whole run and nothing is copied.
std::span<const NodeBinding> nodeBindings() {
    return kBindings;
}

// Walks the path one step at a time, each step starting from the node the last one found.
// "*StatsPanel/#3/#2/#7" finds StatsPanel anywhere below the root, then takes its child 3, that
// node's child 2 and finally child 7. An empty path returns the root itself.
Node* resolveLayoutPath(Node& root, std::string_view path) {
    Node* at = &root;
    // A step that finds nothing leaves at null, which ends the walk before it can be dereferenced;
    // the caller gets null without learning which step failed.
    while (at && !path.empty()) {
        const auto slash = path.find('/');
        // Without a slash, find returns npos and substr takes all that is left, which is the last
        // step.
        const std::string_view name = path.substr(0, slash);
        // Has to follow the line that takes name, since it moves path past the slash. The npos
        // case is handled apart because npos + 1 wraps to 0 and would give the same path again,
        // without end.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        at = step(*at, name);
    }
    return at;
}

// Returns the node and not a handle, and stores nothing: field serves only to name the node in the
// messages. The node still belongs to the scene, so a caller that keeps it has to allow for its
// removal.
Node& bindNode(Node& root, std::string_view field, std::string_view path, Needs needs) {
    const std::string where = std::string(field) + " (" + std::string(path) + ")";
    Node* n = resolveLayoutPath(root, path);
    if (!n) throw LayoutBindingError("the layout lacks " + where);
    if (!serves(*n, needs))
        throw LayoutBindingError("the layout's " + where + " lacks " + describe(needs));
    return *n;
}

// Every path is resolved from root and not from a handle bound earlier, so a row does not depend
// on the rows before it. When a row throws, the rows above it have already been written to state,
// which is then only partly bound.
std::vector<std::string> bindNodes(Node& root, FunctionsState& state) {
    std::vector<std::string> notInLayoutYet;
    for (const NodeBinding& b : kBindings) {
        const std::string where = std::string(b.field) + " (" + std::string(b.path) + ")";
        Node* n = resolveLayoutPath(root, b.path);
        if (!n) {
            // The first missing InLayout row ends the binding, whereas missing Pending rows add
            // up. If TestButton is absent, "TestButton (*TestButton)" joins the list and
            // state.TestButton keeps the value it had.
            if (b.presence == Presence::InLayout)
                throw LayoutBindingError("the layout lacks " + where);
            notInLayoutYet.push_back(where);
            continue;
        }
        // Applies to Pending rows too: such a node may be absent, but once it is there it must
        // have its component.
        if (!serves(*n, b.needs))
            throw LayoutBindingError("the layout's " + where + " lacks " + describe(b.needs));
        // Rows without a slot exist for the check alone. They cover children the code reaches by
        // position, and second demands on one node: QuietButton has one row for its button, which
        // fills the field, and another for its label. The slot is written last, so a node that
        // fails the check never reaches the state.
        if (b.slot) b.slot(state) = n->handle();
    }
    // Empty when every row found its node.
    return notInLayoutYet;
}

}  // namespace okey
