/*
 * Breaks styled runs into placed lines and measures the resulting block. layoutText() cuts each
 * run into blanks and words and feeds them to a LineBuilder, which fills the current line, starts
 * another when a word does not fit, and finally stacks the lines from the top. Widths come from
 * the given FontMetrics, so the breaks are only as true as its match with the drawing faces.
 */
#include "app/text/text_layout.h"

#include <algorithm>

#include "platform/format/utf8.h"

namespace okey {

namespace {

// Collects pieces on m_current and moves it to m_lines when the line ends. Neighbouring text of
// the same style is merged into one piece.
class LineBuilder {
  public:
    LineBuilder(float wrapWidth, FontMetrics& metrics) : m_wrap(wrapWidth), m_metrics(metrics) {}

    // Appends a word (with the blanks before it) in the run's style, breaking the line first when
    // it would not fit.
    void addWord(const TextRun& style, const std::string& blanks, const std::string& word) {
        if (m_wrap > 0 && !lineEmpty() && widthWith(style, blanks + word) > m_wrap) {
            newLine();
            addPieceText(style, word);
            return;
        }
        addPieceText(style, blanks + word);
    }

    // Adds a word as a whole if it fits, and otherwise moves it to a new line, splitting it
    // between characters if it is too wide even there. With a wrap of 50 and glyphs 10 wide, 12
    // letters become lines of 5, 5 and 2.
    void addLongWord(const TextRun& style, const std::string& blanks, const std::string& word) {
        if (m_wrap <= 0 || widthWith(style, blanks + word) <= m_wrap ||
            (lineEmpty() && m_metrics.width(word, style.fontSize, style.bold) <= m_wrap)) {
            addWord(style, blanks, word);
            return;
        }
        // The blanks are left out from here on, so the new line does not start with them.
        if (!lineEmpty()) newLine();
        std::string part;
        for (size_t i = 0; i < word.size();) {
            // Steps by whole UTF-8 sequences, so a letter such as ğ is never cut in half.
            const size_t n = fmt::decodeUtf8(word, i).bytes;
            std::string next = part + word.substr(i, n);
            // A part holds at least one character before it can be broken off, so a wrap narrower
            // than a glyph still makes progress.
            if (!part.empty() && widthWith(style, next) > m_wrap) {
                addPieceText(style, part);
                newLine();
                part = word.substr(i, n);
            } else {
                part = std::move(next);
            }
            i += n;
        }
        addPieceText(style, part);
    }

    void newLine() {
        finishLine();
        m_current = PlacedLine{};
        m_hasLine = true;
    }

    // Stacks the lines: heights 20 and 30 give tops 0 and 20 and a block height of 50. The block
    // is as wide as its widest line.
    TextBlock finish() {
        finishLine();
        TextBlock block;
        float top = 0;
        for (PlacedLine& l : m_lines) {
            l.top = top;
            top += l.height;
            block.width = std::max(block.width, l.width);
        }
        block.height = top;
        block.lines = std::move(m_lines);
        return block;
    }

    // Raises the line to the tallest style on it. Height and ascent are maximised separately, as
    // they may come from different styles.
    void noteStyle(const TextRun& style) {
        m_current.height =
            std::max(m_current.height, m_metrics.lineHeight(style.fontSize, style.bold));
        m_current.ascent = std::max(m_current.ascent, m_metrics.ascent(style.fontSize, style.bold));
    }

  private:
    bool lineEmpty() const { return m_current.pieces.empty(); }

    bool sameStyle(const PlacedPiece& p, const TextRun& s) const {
        return p.size == s.fontSize && p.bold == s.bold && p.color == s.color;
    }

    // The line's width if `text` were appended to it.
    float widthWith(const TextRun& style, const std::string& text) {
        if (!lineEmpty() && sameStyle(m_current.pieces.back(), style)) {
            const PlacedPiece& last = m_current.pieces.back();
            return last.x + m_metrics.width(last.text + text, style.fontSize, style.bold);
        }
        return m_current.width + m_metrics.width(text, style.fontSize, style.bold);
    }

    void addPieceText(const TextRun& style, const std::string& text) {
        // Comes before the empty check so that a line without text still gets a height.
        noteStyle(style);
        if (text.empty()) return;
        if (!lineEmpty() && sameStyle(m_current.pieces.back(), style)) {
            PlacedPiece& last = m_current.pieces.back();
            last.text += text;
            last.width = m_metrics.width(last.text, style.fontSize, style.bold);
        } else {
            PlacedPiece p{
                text,           m_current.width, m_metrics.width(text, style.fontSize, style.bold),
                style.fontSize, style.color,     style.bold};
            m_current.pieces.push_back(std::move(p));
        }
        const PlacedPiece& last = m_current.pieces.back();
        m_current.width = last.x + last.width;
    }

    void finishLine() {
        if (!m_hasLine) return;
        m_lines.push_back(std::move(m_current));
        m_hasLine = false;
    }

    float m_wrap;
    FontMetrics& m_metrics;
    std::vector<PlacedLine> m_lines;
    PlacedLine m_current;
    // True while m_current is still to be moved to m_lines. It starts true, so empty text gives
    // one line.
    bool m_hasLine = true;
};

}  // namespace

TextBlock layoutText(const std::vector<TextRun>& runs, float wrapWidth, FontMetrics& metrics) {
    LineBuilder b(wrapWidth, metrics);
    if (!runs.empty()) b.noteStyle(runs.front());
    for (const TextRun& run : runs) {
        // Counts on the line where the run starts, even if the run has no text.
        b.noteStyle(run);
        const std::string& t = run.text;
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == '\n') {
                b.newLine();
                // Gives the new line its height in case nothing follows: "a\\n" makes two lines.
                b.noteStyle(run);
                ++i;
                continue;
            }
            // Blanks are taken with the word after them, so a break can drop them: "ab cd" is fed
            // as "ab", then " " with "cd".
            size_t wordStart = i;
            while (wordStart < t.size() && t[wordStart] == ' ') ++wordStart;
            size_t wordEnd = wordStart;
            while (wordEnd < t.size() && t[wordEnd] != ' ' && t[wordEnd] != '\n') ++wordEnd;
            b.addLongWord(run, t.substr(i, wordStart - i),
                          t.substr(wordStart, wordEnd - wordStart));
            i = wordEnd;
        }
    }
    return b.finish();
}

// A line of 60 in a box of 100 starts at 20 when centred and at 40 when right-aligned. A line
// wider than its box gets a negative offset there.
float lineOffset(const PlacedLine& line, float boxWidth, LineAlign align) {
    switch (align) {
        case LineAlign::Left:
            return 0;
        case LineAlign::Center:
            return (boxWidth - line.width) / 2;
        case LineAlign::Right:
            return boxWidth - line.width;
    }
    return 0;
}

}  // namespace okey
