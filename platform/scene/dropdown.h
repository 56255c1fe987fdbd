#pragma once

#include <string>
#include <vector>

#include "platform/scene/selectable.h"
#include "platform/scene/signal.h"

namespace okey {

// Picks one of a list of texts. A click opens the list ("Dropdown List", one row per option) below
// the widget, on top of everything else on the canvas, over a transparent "Blocker" that closes it
// when the press lands anywhere else. A click on a row chooses it and closes the list.
class Dropdown : public Selectable, public PointerClickHandler {
  public:
    std::unique_ptr<Component> clone() const override;
    void remapReferences(const NodeRemap& remap) override;
    void onPointerClick(PointerEvent& e) override;

    const std::vector<std::string>& options() const { return m_options; }
    void setOptions(std::vector<std::string> options);  // the value is clamped into the list
    void addOption(std::string option);
    void clearOptions();

    int value() const { return m_value; }
    void setValue(int v);  // clamped to the options; listeners run only on a change
    void setValueWithoutNotify(int v);
    const std::string& selectedText() const;  // empty when there are no options

    // The label that shows the chosen option.
    Node* captionLabel() const { return m_caption.get(); }
    void setCaptionLabel(Node* n);

    bool isExpanded() const;
    void show();
    void hide();

    float rowHeight() const { return m_rowHeight; }
    void setRowHeight(float h) { m_rowHeight = h; }

    Signal<int> onValueChanged;

  private:
    void set(int v, bool notify);
    void refreshCaption();

    std::vector<std::string> m_options;
    int m_value = 0;
    float m_rowHeight = 48;
    NodeHandle m_caption;
    NodeHandle m_list;
    NodeHandle m_blocker;
};

}  // namespace okey
