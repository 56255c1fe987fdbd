#pragma once

#include "platform/scene/node.h"

namespace okey {

struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

enum class HorizontalAlign { Left, Center, Right };

// Stacks the node's active children from its top edge down, each below the previous with
// `spacing` between. It lays out when layout() is called and whenever the children change (added,
// removed, reordered, shown, hidden, resized) while enabled. With childControlWidth the children
// take the node's inner width; with fitHeight the node's height follows its content.
class VerticalLayout : public Component {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<VerticalLayout>(*this);
    }
    void attached() override { layout(); }
    void childrenChanged() override;

    float spacing() const { return m_spacing; }
    void setSpacing(float s);
    Padding padding() const { return m_padding; }
    void setPadding(Padding p);
    HorizontalAlign childAlignment() const { return m_childAlignment; }
    void setChildAlignment(HorizontalAlign a);
    bool childControlWidth() const { return m_childControlWidth; }
    void setChildControlWidth(bool c);
    bool fitHeight() const { return m_fitHeight; }
    void setFitHeight(bool f);

    // Places the children now, even while disabled.
    void layout();

  private:
    float m_spacing = 0;
    Padding m_padding;
    HorizontalAlign m_childAlignment = HorizontalAlign::Left;
    bool m_childControlWidth = false;
    bool m_fitHeight = false;
    bool m_inLayout = false;
};

}  // namespace okey
