#pragma once

#include "platform/scene/selectable.h"
#include "platform/scene/signal.h"

namespace okey {

class ToggleGroup;

// An on/off switch. Its graphic (the check mark node), when set, is shown while it is on.
class Toggle : public Selectable, public PointerClickHandler {
  public:
    std::unique_ptr<Component> clone() const override { return std::make_unique<Toggle>(*this); }
    void attached() override;
    void remapReferences(const NodeRemap& remap) override;
    void onPointerClick(PointerEvent& e) override;

    bool isOn() const { return m_isOn; }
    void setIsOn(bool on);  // notifies onValueChanged when it changes
    void setIsOnWithoutNotify(bool on);

    ToggleGroup* group() const;
    void setGroup(ToggleGroup* group);  // null leaves the group

    Node* graphic() const { return m_graphic.get(); }
    void setGraphic(Node* graphic);

    Signal<bool> onValueChanged;

  private:
    friend class ToggleGroup;
    void apply(bool on, bool notify);

    bool m_isOn = false;
    NodeHandle m_group;  // the node carrying the ToggleGroup
    NodeHandle m_graphic;
};

}  // namespace okey
