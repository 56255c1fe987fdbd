#include "platform/scene/selectable.h"

#include "platform/scene/canvas_group.h"

namespace okey {

void Selectable::setInteractable(bool i) {
    m_interactable = i;
    markSceneChanged();
}

bool Selectable::isInteractable() const {
    return m_interactable && isActiveAndEnabled() && groupsAllowInteraction(*node());
}

}  // namespace okey
