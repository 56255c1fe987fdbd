#pragma once

#include "platform/scene/node.h"

namespace okey {

class FunctionsScript;
class Scene;

// The list of the keys that play the game from the keyboard, opened from the settings' "Tuşlar"
// button over the settings, with the panels' common motion; its close button and the button
// again close it.
class KeysPanel {
  public:
    // Binds the button and the panel; throws LayoutBindingError naming a missing one.
    KeysPanel(FunctionsScript& game, Scene& scene);

    void toggle();
    const NodeHandle& panel() const { return m_panel; }

  private:
    FunctionsScript& m_game;
    NodeHandle m_button;
    NodeHandle m_panel;
};

}  // namespace okey
