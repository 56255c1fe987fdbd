#pragma once

#include <vector>

#include "platform/scene/node.h"

namespace okey {

class Toggle;

// Keeps at most one of its toggles on. Without allowSwitchOff, the one that is on cannot be
// turned off by clicking it.
class ToggleGroup : public Component {
  public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other);  // the copy starts with no members
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<ToggleGroup>(*this);
    }

    bool allowSwitchOff() const { return m_allowSwitchOff; }
    void setAllowSwitchOff(bool a) { m_allowSwitchOff = a; }

    std::vector<Toggle*> toggles() const;        // live members, in the order they joined
    std::vector<Toggle*> activeToggles() const;  // members that are on
    bool anyTogglesOn() const { return !activeToggles().empty(); }
    void setAllTogglesOff();

  private:
    friend class Toggle;
    void registerToggle(Toggle& t);
    void unregisterToggle(Toggle& t);
    void toggleTurnedOn(Toggle& t);

    bool m_allowSwitchOff = false;
    std::vector<NodeHandle> m_members;  // nodes of member toggles
};

}  // namespace okey
