/*
 * Works out how much room styled text takes without drawing it. The runs are cut at newlines into
 * hard lines, these into words, and each word joins the current line or starts a new one when
 * wrapping calls for it. The open line's width and height build up in two members until endLine()
 * folds them into the result and resets them, so a Measure serves a single run() call.
 */
#include "platform/scene/text_extent.h"

#include <algorithm>
#include <string_view>

#include "platform/format/utf8.h"

namespace okey {

namespace {

// A stretch of text in a single style. It only views the run's text, which must stay in place
// while the piece is used.
struct Piece {
    std::string_view text;
    float size = 0;
    bool bold = false;
};

class Measure {
  public:
    Measure(const TextMeasurer* m, const TextStyle& base, float wrap)
        : m_measurer(m), m_base(base), m_wrap(wrap) {}

    TextExtent run(const std::vector<TextRun>& runs) {
        std::vector<Piece> line;
        for (auto& r : runs) {
            std::string_view t = r.text;
            for (size_t nl; (nl = t.find('\n')) != std::string_view::npos;) {
                line.push_back({t.substr(0, nl), r.fontSize, r.bold});
                hardLine(line);
                line.clear();
                t = t.substr(nl + 1);
            }
            line.push_back({t, r.fontSize, r.bold});
        }
        // Runs even with nothing after the last newline: "a\n" counts two lines, and an empty list
        // of runs counts one.
        hardLine(line);
        return m_extent;
    }

  private:
    Vec2 size(const Piece& p) const {
        if (m_measurer) return m_measurer->measure(p.text, p.size, p.bold);
        return {0.5f * p.size * static_cast<float>(fmt::utf8Length(p.text)), 1.2f * p.size};
    }

    void endLine() {
        // Nothing with a height was placed, so the base style supplies the height of the blank
        // line.
        if (m_lineHeight == 0) m_lineHeight = size({"", m_base.fontSize, m_base.bold}).y;
        m_extent.width = std::max(m_extent.width, m_lineWidth);
        m_extent.height += m_lineHeight;
        ++m_extent.lines;
        m_lineWidth = m_lineHeight = 0;
    }

    void place(float w, float h) {
        m_lineWidth += w;
        m_lineHeight = std::max(m_lineHeight, h);
    }

    // A word is everything up to and including the next space, across style changes.
    void hardLine(const std::vector<Piece>& pieces) {
        std::vector<Piece> word;
        for (const Piece& p : pieces) {
            std::string_view t = p.text;
            while (!t.empty()) {
                const size_t sp = t.find(' ');
                const size_t end = sp == std::string_view::npos ? t.size() : sp + 1;
                word.push_back({t.substr(0, end), p.size, p.bold});
                t = t.substr(end);
                if (sp != std::string_view::npos) {
                    addWord(word);
                    word.clear();
                }
            }
        }
        addWord(word);
        endLine();
    }

    // The trailing space counts towards the width: without a measurer at size 10, "ab " is 15 and
    // "cd" is 10, so a wrap of 24 puts them on two lines.
    void addWord(const std::vector<Piece>& word) {
        float w = 0, h = 0;
        for (const Piece& p : word) {
            if (p.text.empty()) continue;
            const Vec2 s = size(p);
            w += s.x;
            h = std::max(h, s.y);
        }
        if (m_wrap <= 0 || m_lineWidth + w <= m_wrap) return place(w, h);
        if (m_lineWidth > 0) endLine();
        if (w <= m_wrap) return place(w, h);
        // Longer than a whole line: cut between letters.
        for (const Piece& p : word)
            for (size_t i = 0; i < p.text.size();) {
                const size_t n = fmt::decodeUtf8(p.text, i).bytes;
                const Vec2 s = size({p.text.substr(i, n), p.size, p.bold});
                // The test for a started line lets a letter wider than the wrap width still be
                // placed. At 5 a letter and a wrap of 12, "abcde" becomes "ab", "cd" and a still
                // open "e".
                if (m_lineWidth > 0 && m_lineWidth + s.x > m_wrap) endLine();
                place(s.x, s.y);
                i += n;
            }
    }

    const TextMeasurer* m_measurer;
    TextStyle m_base;
    float m_wrap;
    TextExtent m_extent;
    float m_lineWidth = 0;
    float m_lineHeight = 0;
};

}  // namespace

TextExtent measureText(const std::vector<TextRun>& runs, const TextMeasurer* measurer,
                       const TextStyle& base, float wrapWidth) {
    return Measure(measurer, base, wrapWidth).run(runs);
}

}  // namespace okey
