#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/math.h"

namespace okey {

// A stretch of text in one style. Line breaks stay inside the text.
struct TextRun {
    std::string text;
    float fontSize = 0;
    Color color;
    bool bold = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct TextStyle {
    float fontSize = 0;
    Color color;
    bool bold = false;
};

// Splits rich text into styled runs. Understood: <size=N>, <color=#RRGGBB>, <color=#RRGGBBAA>,
// <color=NAME> (white, black, red, green, blue, yellow, orange, grey, ... in any case), <b>, their
// closings </size> </color> </b>, and <noparse>...</noparse> whose inside is literal. Tags nest; a
// closing tag ends the latest opening of its kind. Anything else that looks like a tag, and a
// closing tag with no opening, is shown as text. Adjacent runs of one style merge.
std::vector<TextRun> parseRichText(std::string_view text, const TextStyle& base);

// The text without its tags, as it is shown.
std::string plainText(const std::vector<TextRun>& runs);

// Makes text that someone else wrote show exactly as written inside rich text.
std::string escapeRichText(std::string_view text);

}  // namespace okey
