/*
 * Resolves a fixed table of panel and close-button paths into weak handles once, at construction,
 * then decides on each press which open panel lies on top. A press numbers the whole scene tree in
 * drawing order, keeps the open panel with the highest number, and either presses its button or
 * hands over to backKeyLines.
 */
#include "core/controller/escape_key.h"

#include <string>
#include <unordered_map>

#include "core/controller/back_key.h"
#include "core/controller/functions_script.h"
#include "core/controller/node_bindings.h"
#include "core/controller/scene_access.h"
#include "platform/scene/button.h"
#include "platform/scene/scene.h"

namespace okey {

using namespace scene_access;

namespace {

// The leaderboard drawer rests below this local y when closed.
constexpr float kDrawerOpenLine = -93;

struct ClosablePath {
    const char* panel;
    const char* close;  // from the canvas
    bool drawer;
};

constexpr ClosablePath kClosables[] = {
    {"LOBBYSCREEN/*LeadersPanel", "LOBBYSCREEN/*LeadersPanel/ButtonClose", true},
    {"*FChatScrollRect", "*FChatScrollRect/Header/CloseButton", false},
    {"VIREL/*GiftPanel", "VIREL/*GiftPanel/CloseButton", false},
    {"VIREL/*leaveAskPanel", "VIREL/*leaveAskPanel/#1", false},
    {"VIREL/*ciftAskPanel", "VIREL/*ciftAskPanel/#1", false},
    {"VIREL/*YerTPanel", "VIREL/*YerTPanel/CloseButton", false},
    // The table chat closes with the button that opened it.
    {"VIREL/*ChatPanel", "VIREL/*ButtonChatPanel", false},
    {"SettingPanel", "SettingPanel/CloseButton", false},
    {"KeysPanel", "KeysPanel/CloseButton", false},
    {"*HelpPanel", "*HelpPanel/Card/CloseButton", false},
    {"*AdvertCard", "*AdvertCard/CloseButton", false},
};

// Every node's place in the drawing order, the first drawn first.
void drawOrder(const Node& n, std::unordered_map<const Node*, int>& order) {
    // The size before insertion is the node's number: the root gets 0, and a parent always ranks
    // below its children.
    order.emplace(&n, static_cast<int>(order.size()));
    for (const auto& child : n.children()) drawOrder(*child, order);
}

}  // namespace

EscapeKey::EscapeKey(FunctionsScript& game, Scene& scene, DeviceInfo& device)
    : m_game(game), m_scene(scene), m_device(device) {
    Node& root = scene.root();
    for (const ClosablePath& c : kClosables) {
        Node& panel = bindNode(root, c.panel, c.panel, Needs::Node);
        Node& button = bindNode(root, c.close, c.close, Needs::Button);
        m_panels.push_back({panel.handle(), button.handle(), c.drawer});
    }
    const FunctionsState& s = game.state();
    // These come from the game's state, so its layout must be bound first; a handle still empty is
    // skipped.
    for (const NodeHandle& own : {s.StatsPanel, s.DavetPanel, s.CreatePanel})
        if (own) m_panels.push_back({own, {}, false});
}

bool EscapeKey::isOpen(const Closable& c) const {
    if (!c.panel || !c.panel->activeInHierarchy()) return false;
    // Strictly above the line: a drawer at y -93 counts as closed, one at -92 as open.
    return !c.drawer || c.panel->localPosition().y > kDrawerOpenLine;
}

void EscapeKey::press() {
    // Rebuilt on each press, so panels created or reordered since the last one rank correctly.
    std::unordered_map<const Node*, int> order;
    drawOrder(m_scene.root(), order);
    const Closable* top = nullptr;
    for (const Closable& c : m_panels) {
        // Also drops panels whose node is gone, so the lookups below never use a null key.
        if (!isOpen(c)) continue;
        if (!top || order[c.panel.get()] > order[top->panel.get()]) top = &c;
    }
    if (top && top->close) {
        // An advert shows its close button only once it may be closed; until then Escape waits.
        if (Button* b = top->close->get<Button>(); b && top->close->activeInHierarchy()) b->press();
        // Returns even when the button was hidden, so the key does not act on a panel underneath.
        return;
    }
    backKeyLines(m_game, m_device);
}

}  // namespace okey
