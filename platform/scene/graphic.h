#pragma once

#include "platform/scene/math.h"
#include "platform/scene/node.h"

namespace okey {

// Something drawn in the node's rectangle (an image or a label). With raycastTarget it catches the
// pointer over its whole rectangle, even when fully transparent (an invisible blocker).
class Graphic : public Component {
  public:
    Color color() const { return m_color; }
    void setColor(Color c);
    // Sets only the colour's alpha (a fade of one picture).
    void setAlpha(float a);
    bool raycastTarget() const { return m_raycastTarget; }
    void setRaycastTarget(bool r);

  private:
    Color m_color;
    bool m_raycastTarget = true;
};

}  // namespace okey
