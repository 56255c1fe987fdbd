/*
 * Holds a text with its style and, when asked, fits its node's height to it. Setters that affect
 * the measured size end in fitToText(), which measures the runs and resizes the node; without a
 * node it does nothing, so attached() fits again.
 */
#include "platform/scene/label.h"

#include <algorithm>

#include "platform/scene/scene.h"
#include "platform/scene/text_extent.h"

namespace okey {

int horizontalSide(TextAlign a) {
    // Relies on TextAlign listing three columns per row, top row first: BottomRight is 8, so 8 % 3
    // - 1 gives 1 here and 1 - 8 / 3 gives -1 in verticalSide().
    const int i = static_cast<int>(a) % 3;
    return i - 1;
}

int verticalSide(TextAlign a) {
    const int row = static_cast<int>(a) / 3;
    return 1 - row;
}

void Label::setText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    markChanged();
    fitToText();
}

void Label::setFontSize(float s) {
    m_fontSize = s;
    markChanged();
    fitToText();
}

void Label::setFont(std::string key) {
    m_font = std::move(key);
    // No refit here: the font key is not among the values handed to measureText().
    markChanged();
}

void Label::setBold(bool b) {
    m_bold = b;
    markChanged();
    fitToText();
}

void Label::setAlignment(TextAlign a) {
    m_alignment = a;
    markChanged();
}

void Label::setWrap(bool w) {
    m_wrap = w;
    markChanged();
    fitToText();
}

void Label::setFitHeight(bool f) {
    m_fitHeight = f;
    fitToText();
}

void Label::setRichText(bool r) {
    m_richText = r;
    markChanged();
    fitToText();
}

std::vector<TextRun> Label::runs() const {
    const TextStyle base{m_fontSize, color(), m_bold};
    if (m_richText) return parseRichText(m_text, base);
    if (m_text.empty()) return {};
    return {TextRun{m_text, m_fontSize, color(), m_bold}};
}

namespace {

const TextMeasurer* measurerOf(const Node* n) {
    const Scene* s = n ? n->scene() : nullptr;
    return s ? s->textMeasurer() : nullptr;
}

}  // namespace

float Label::preferredWidth() const {
    return measureText(runs(), measurerOf(node()), {m_fontSize, color(), m_bold}, 0).width;
}

float Label::preferredHeight() const {
    const float wrapWidth = m_wrap && node() ? node()->size().x : 0;
    return measureText(runs(), measurerOf(node()), {m_fontSize, color(), m_bold}, wrapWidth).height;
}

void Label::fitToText() {
    if (!m_fitHeight || !node()) return;
    node()->setSize({node()->size().x, preferredHeight()});
}

}  // namespace okey
