#pragma once

#include <string>

#include "platform/scene/selectable.h"
#include "platform/scene/signal.h"

namespace okey {

enum class Key;

// One line of text that a person types. A press focuses it; typing goes to the focused field.
// Editing ends (onEndEdit with the text) on Return or KeypadEnter, on Escape, and when the focus
// moves elsewhere. The text label shows the text literally (no rich-text tags), the placeholder
// node shows while the text is empty.
class InputField : public Selectable, public PointerClickHandler {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<InputField>(*this);
    }
    void remapReferences(const NodeRemap& remap) override;
    void onPointerClick(PointerEvent& e) override;
    void onSelect() override;
    void onDeselect() override;

    const std::string& text() const { return m_text; }
    void setText(std::string text);  // cut to the limit; notifies onValueChanged on a change
    void setTextWithoutNotify(std::string text);
    // Longest text in characters (not bytes); 0 = no limit.
    int characterLimit() const { return m_characterLimit; }
    void setCharacterLimit(int limit);

    Node* textLabel() const { return m_textLabel.get(); }
    void setTextLabel(Node* n);
    Node* placeholder() const { return m_placeholder.get(); }
    void setPlaceholder(Node* n);

    bool isFocused() const { return m_focused; }
    // Selects the field in the scene's event system (and so focuses it).
    void focus();
    // Ends editing if focused (onEndEdit runs).
    void deactivate();
    // True only while onEndEdit runs because Return or KeypadEnter ended the editing, not Escape
    // or the focus moving away: a chat sends its line on a submit alone.
    bool submitted() const { return m_submitted; }
    int caret() const { return m_caret; }  // in characters from the start

    // Fed by the event system while focused.
    void insertText(const std::string& utf8);
    // True when the field used the key.
    bool handleKey(Key k);

    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;

  private:
    void store(std::string text, bool notify);
    void refreshLabels();
    void moveCaret(int to);

    std::string m_text;
    int m_characterLimit = 0;
    int m_caret = 0;
    bool m_focused = false;
    bool m_submitted = false;
    NodeHandle m_textLabel;
    NodeHandle m_placeholder;
};

}  // namespace okey
