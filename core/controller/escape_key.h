#pragma once

#include <vector>

#include "platform/scene/node.h"

namespace okey {

class DeviceInfo;
class FunctionsScript;
class Scene;

// The desktop's Escape. When the topmost open panel is one with a close button of its own (the
// leaderboard, the friend chat, the table chat, the gifts, the settings, the keys, the staff panel,
// an advert once it may be closed, the table's questions), Escape presses that button; otherwise it
// is the back key (backKeyLines), whose panels (the profile, the invitations, the table creation)
// it closes in the back key's own order.
class EscapeKey {
  public:
    // Binds the panels and their close buttons; throws LayoutBindingError naming a missing one.
    EscapeKey(FunctionsScript& game, Scene& scene, DeviceInfo& device);

    void press();

  private:
    struct Closable {
        NodeHandle panel;
        NodeHandle close;     // null: one the back key's own lines close
        bool drawer = false;  // open while slid above its resting line, not merely shown
    };

    bool isOpen(const Closable& c) const;

    FunctionsScript& m_game;
    Scene& m_scene;
    DeviceInfo& m_device;
    std::vector<Closable> m_panels;
};

}  // namespace okey
