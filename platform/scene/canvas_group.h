#pragma once

#include "platform/scene/node.h"

namespace okey {

// Opacity and pointer rules for a whole subtree (a panel, a tile): the alphas of all groups up
// the tree multiply; any group that does not block raycasts makes its subtree unhittable; any
// non-interactable group makes the widgets below it ignore input (they still catch the pointer).
class CanvasGroup : public Component {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<CanvasGroup>(*this);
    }

    float alpha() const { return m_alpha; }
    void setAlpha(float a);
    bool interactable() const { return m_interactable; }
    void setInteractable(bool i);
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void setBlocksRaycasts(bool b);

  private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
};

// Product of the alphas of the enabled canvas groups from `node` up to the root.
float effectiveAlpha(const Node& node);
// False when an enabled canvas group on `node` or above it is not interactable.
bool groupsAllowInteraction(const Node& node);
// False when an enabled canvas group on `node` or above it does not block raycasts.
bool groupsAllowRaycasts(const Node& node);

}  // namespace okey
