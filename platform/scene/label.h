#pragma once

#include <string>
#include <vector>

#include "platform/scene/graphic.h"
#include "platform/scene/rich_text.h"

namespace okey {

enum class TextAlign {
    TopLeft,
    TopCenter,
    TopRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

// -1, 0, +1 for left, centre, right; and for bottom, middle, top.
int horizontalSide(TextAlign a);
int verticalSide(TextAlign a);

// Text in the node's rectangle. With rich text on (the default) tags style it; a field that shows
// what a person typed turns it off, so the text shows literally.
class Label : public Graphic {
  public:
    std::unique_ptr<Component> clone() const override { return std::make_unique<Label>(*this); }
    void attached() override { fitToText(); }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    float fontSize() const { return m_fontSize; }
    void setFontSize(float s);
    // A font key from the layout ("bold", "regular"...); empty = the app's default font.
    const std::string& font() const { return m_font; }
    void setFont(std::string key);
    bool bold() const { return m_bold; }
    void setBold(bool b);
    TextAlign alignment() const { return m_alignment; }
    void setAlignment(TextAlign a);
    bool wrap() const { return m_wrap; }
    void setWrap(bool w);
    bool richText() const { return m_richText; }
    void setRichText(bool r);

    // The styled runs to draw, with this label's size, colour and weight as the base style.
    std::vector<TextRun> runs() const;
    // Width of the widest line, unwrapped, through the scene's text measurer; without one, an
    // estimate of half the font size per character.
    float preferredWidth() const;
    // Height of all lines, wrapped at the node's width when wrap is on.
    float preferredHeight() const;
    // The node's height follows the text (a chat log growing inside its scroll view).
    bool fitHeight() const { return m_fitHeight; }
    void setFitHeight(bool f);
    void fitToText();

  private:
    std::string m_text;
    std::string m_font;
    float m_fontSize = 24;
    bool m_bold = false;
    TextAlign m_alignment = TextAlign::MiddleCenter;
    bool m_wrap = true;
    bool m_richText = true;
    bool m_fitHeight = false;
};

}  // namespace okey
