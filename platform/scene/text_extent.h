#pragma once

#include <vector>

#include "platform/scene/rich_text.h"
#include "platform/scene/text_measurer.h"

namespace okey {

struct TextExtent {
    float width = 0;   // widest line
    float height = 0;  // all lines
    int lines = 0;
};

// The size of styled text: lines break at "\n" and, when wrapWidth > 0, between words so no line
// is wider than wrapWidth (a longer word is cut between letters), as the renderer breaks them.
// Without a measurer (headless), each character is half the font size wide and a line 1.2 sizes
// high. An empty line is as high as a line of the base style.
TextExtent measureText(const std::vector<TextRun>& runs, const TextMeasurer* measurer,
                       const TextStyle& base, float wrapWidth);

}  // namespace okey
