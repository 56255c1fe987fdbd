#include "platform/scene/graphic.h"

namespace okey {

void Graphic::setColor(Color c) {
    m_color = c;
    markSceneChanged();
}

void Graphic::setAlpha(float a) {
    m_color.a = a;
    markSceneChanged();
}

void Graphic::setRaycastTarget(bool r) {
    m_raycastTarget = r;
    markSceneChanged();
}

}  // namespace okey
