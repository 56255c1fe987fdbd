#include "platform/scene/graphic.h"

namespace okey {

void Graphic::setColor(Color c) {
    if (m_color == c) return;
    m_color = c;
    markChanged();
}

void Graphic::setAlpha(float a) {
    if (m_color.a == a) return;
    m_color.a = a;
    markChanged();
}

// What catches the pointer is not drawn.
void Graphic::setRaycastTarget(bool r) {
    m_raycastTarget = r;
}

}  // namespace okey
