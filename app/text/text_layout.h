#pragma once

#include <string>
#include <vector>

#include "platform/scene/math.h"
#include "platform/scene/rich_text.h"

namespace okey {

// What line breaking needs to know about the font; the app answers with SDL_ttf.
class FontMetrics {
  public:
    virtual ~FontMetrics() = default;
    virtual float width(const std::string& utf8, float size, bool bold) = 0;
    virtual float lineHeight(float size, bool bold) = 0;
    virtual float ascent(float size, bool bold) = 0;
};

struct PlacedPiece {
    std::string text;
    float x = 0;  // from the line's left edge
    float width = 0;
    float size = 32;
    Color color;
    bool bold = false;
};

struct PlacedLine {
    std::vector<PlacedPiece> pieces;
    float top = 0;  // from the block's top, downwards
    float width = 0;
    float height = 0;
    float ascent = 0;  // baseline below top
};

enum class LineAlign { Left, Center, Right };

struct TextBlock {
    std::vector<PlacedLine> lines;
    float width = 0;  // widest line
    float height = 0;
};

// Breaks the runs into lines at "\n" and, when wrapWidth > 0, between words so no line is wider
// than wrapWidth (a word longer than that is cut between letters). Units are those of the metrics.
TextBlock layoutText(const std::vector<TextRun>& runs, float wrapWidth, FontMetrics& metrics);

// A line's left edge inside a box of the given width.
float lineOffset(const PlacedLine& line, float boxWidth, LineAlign align);

}  // namespace okey
