/*
 * Wires the opening button and the panel's close button to one toggle, so a click opens or closes
 * depending on whether the panel shows at that moment.
 */
#include "core/notices/keys_panel.h"

#include "core/controller/functions_script.h"
#include "core/controller/node_bindings.h"
#include "platform/scene/button.h"
#include "platform/scene/scene.h"

namespace okey {

KeysPanel::KeysPanel(FunctionsScript& game, Scene& scene) : m_game(game) {
    Node& root = scene.root();
    m_button = bindNode(root, "KeysButton", "SettingPanel/KeysButton", Needs::Button).handle();
    m_panel = bindNode(root, "KeysPanel", "KeysPanel", Needs::Fading).handle();
    Node& close = bindNode(root, "KeysPanel close", "KeysPanel/CloseButton", Needs::Button);
    m_button->get<Button>()->onClick.addListener([this] {
        m_game.pressPulse(m_button);
        toggle();
    });
    close.get<Button>()->onClick.addListener([this] { toggle(); });
}

void KeysPanel::toggle() {
    // closePanel plays no sound itself, so the click comes from here; openPanel asks for it too,
    // and clickSound skips it while one is playing.
    m_game.clickSound();
    m_game.togglePanel(m_panel);
}

}  // namespace okey
