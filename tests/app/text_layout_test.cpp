/*
 * Checks the text layout against made-up font metrics whose widths can be worked out by hand. The
 * tests build styled runs, lay them out at a given wrap width, and compare the resulting lines,
 * piece positions and heights with exact numbers. A last test checks the alignment offset alone,
 * on a line built by hand.
 */
#include "app/text/text_layout.h"

#include <gtest/gtest.h>

#include "platform/format/utf8.h"

namespace okey {
namespace {

// Every character (code point) is as wide as half the size; bold adds one unit per character.
class FixedMetrics : public FontMetrics {
  public:
    // Counts code points, not bytes: "üç" is four bytes in UTF-8 but two characters, so 20 units
    // wide at size 20.
    float width(const std::string& s, float size, bool bold) override {
        return static_cast<float>(fmt::utf8Length(s)) * (size / 2 + (bold ? 1 : 0));
    }
    float lineHeight(float size, bool) override { return size * 1.25f; }
    float ascent(float size, bool) override { return size; }
};

// Joins the pieces of each line, so a line made of several styles compares as one plain string.
std::vector<std::string> lineTexts(const TextBlock& b) {
    std::vector<std::string> out;
    for (const auto& l : b.lines) {
        std::string t;
        for (const auto& p : l.pieces) t += p.text;
        out.push_back(t);
    }
    return out;
}

TextRun run(std::string text, float size = 20, bool bold = false) {
    return TextRun{std::move(text), size, Color{}, bold};
}

TEST(TextLayout, WrapsBetweenWordsAndAtNewlines) {
    FixedMetrics m;
    struct Case {
        const char* text;
        float wrap;
        std::vector<std::string> lines;
    };
    // 10 units per character at size 20.
    const Case cases[] = {
        {"bir iki üç", 0, {"bir iki üç"}},
        {"bir iki üç", 70, {"bir iki", "üç"}},
        {"bir iki üç", 100, {"bir iki üç"}},
        {"bir\niki", 0, {"bir", "iki"}},
        {"bir\n\niki", 0, {"bir", "", "iki"}},
        {"çok uzunkelimeler", 50, {"çok", "uzunk", "elime", "ler"}},
        {"", 0, {""}},
    };
    for (const Case& c : cases) {
        TextBlock b = layoutText({run(c.text)}, c.wrap, m);
        EXPECT_EQ(lineTexts(b), c.lines) << c.text << " @" << c.wrap;
        if (c.wrap > 0) {
            for (const auto& l : b.lines) EXPECT_LE(l.width, c.wrap) << c.text;
        }
    }
}

TEST(TextLayout, StyledRunsShareLinesAndTheTallestSetsTheHeight) {
    FixedMetrics m;
    TextBlock b = layoutText({run("[12:30] ", 10), run("Ali", 20, true), run(": selam", 20)}, 0, m);
    ASSERT_EQ(b.lines.size(), 1u);
    const PlacedLine& l = b.lines[0];
    ASSERT_EQ(l.pieces.size(), 3u);
    EXPECT_FLOAT_EQ(l.pieces[0].width, 40);  // 8 characters of 5
    EXPECT_FLOAT_EQ(l.pieces[1].x, 40);
    EXPECT_FLOAT_EQ(l.pieces[1].width, 33);  // bold: 11 each
    EXPECT_FLOAT_EQ(l.pieces[2].x, 73);
    // 40 + 33 + 70, the last run being 7 characters of 10.
    EXPECT_FLOAT_EQ(b.width, 143);
    EXPECT_FLOAT_EQ(l.height, 25);
    EXPECT_FLOAT_EQ(l.ascent, 20);

    // Wrapped, a new line starts without the blank that broke it.
    TextBlock w = layoutText({run("aa "), run("bb cc", 20, true)}, 60, m);
    // "aa " takes 30 and bold "bb" 22, so 52 fits in 60; " cc" would add 33 more.
    EXPECT_EQ(lineTexts(w), (std::vector<std::string>{"aa bb", "cc"}));
    EXPECT_FLOAT_EQ(w.lines[1].top, 25);
    EXPECT_FLOAT_EQ(w.height, 50);
}

TEST(TextLayout, LineOffsetFollowsAlignment) {
    PlacedLine l;
    l.width = 40;
    EXPECT_FLOAT_EQ(lineOffset(l, 100, LineAlign::Left), 0);
    EXPECT_FLOAT_EQ(lineOffset(l, 100, LineAlign::Center), 30);
    EXPECT_FLOAT_EQ(lineOffset(l, 100, LineAlign::Right), 60);
}

}  // namespace
}  // namespace okey
