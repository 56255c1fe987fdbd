#include "platform/scene/label.h"

#include <algorithm>

#include "platform/scene/scene.h"
#include "platform/scene/utf8.h"

namespace okey {

int horizontalSide(TextAlign a) {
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
    markSceneChanged();
}

void Label::setFontSize(float s) {
    m_fontSize = s;
    markSceneChanged();
}

void Label::setFont(std::string key) {
    m_font = std::move(key);
    markSceneChanged();
}

void Label::setBold(bool b) {
    m_bold = b;
    markSceneChanged();
}

void Label::setAlignment(TextAlign a) {
    m_alignment = a;
    markSceneChanged();
}

void Label::setWrap(bool w) {
    m_wrap = w;
    markSceneChanged();
}

void Label::setRichText(bool r) {
    m_richText = r;
    markSceneChanged();
}

std::vector<TextRun> Label::runs() const {
    const TextStyle base{m_fontSize, color(), m_bold};
    if (m_richText) return parseRichText(m_text, base);
    if (m_text.empty()) return {};
    return {TextRun{m_text, m_fontSize, color(), m_bold}};
}

namespace {

struct LineMetrics {
    float width = 0;
    float height = 0;
};

Vec2 measurePiece(const TextMeasurer* m, std::string_view s, float size, bool bold) {
    if (m) return m->measure(s, size, bold);
    // Without the real font (a headless test): a rough, monotonic estimate.
    return {0.5f * size * static_cast<float>(utf8Length(s)), 1.2f * size};
}

std::vector<LineMetrics> measureLines(const std::vector<TextRun>& runs, const TextMeasurer* m,
                                      float baseSize, bool baseBold) {
    std::vector<LineMetrics> lines(1);
    auto add = [&](std::string_view piece, float size, bool bold) {
        const Vec2 v = measurePiece(m, piece, size, bold);
        lines.back().width += piece.empty() ? 0 : v.x;
        lines.back().height = std::max(lines.back().height, v.y);
    };
    for (auto& r : runs) {
        std::string_view t = r.text;
        for (size_t nl; (nl = t.find('\n')) != std::string_view::npos;) {
            add(t.substr(0, nl), r.fontSize, r.bold);
            lines.emplace_back();
            t = t.substr(nl + 1);
        }
        add(t, r.fontSize, r.bold);
    }
    for (auto& l : lines)
        if (l.height == 0) l.height = measurePiece(m, "", baseSize, baseBold).y;
    return lines;
}

const TextMeasurer* measurerOf(const Node* n) {
    const Scene* s = n ? n->scene() : nullptr;
    return s ? s->textMeasurer() : nullptr;
}

}  // namespace

float Label::preferredWidth() const {
    float w = 0;
    for (auto& l : measureLines(runs(), measurerOf(node()), m_fontSize, m_bold))
        w = std::max(w, l.width);
    return w;
}

float Label::preferredHeight() const {
    float h = 0;
    for (auto& l : measureLines(runs(), measurerOf(node()), m_fontSize, m_bold)) h += l.height;
    return h;
}

}  // namespace okey
