/*
 * Feeds tagged strings to parseRichText with a base style and compares the runs that come back,
 * where a run is a piece of text with its size, colour and boldness. Three outcomes are covered: a
 * tag that applies vanishes into the style of its runs, a broken one stays as visible text, and
 * text passed through escapeRichText shows as written. plainText joins the runs again, so what a
 * player reads can be compared without regard to where runs split.
 */
#include "platform/scene/rich_text.h"

#include <gtest/gtest.h>

namespace okey {
namespace {

const Color kWhite{1, 1, 1, 1};
// The fourth byte is alpha, so this equals the eight-digit tag #cccccc81 used below.
const Color kGrey = Color::rgb255(0xcc, 0xcc, 0xcc, 0x81);
const Color kRed = Color::rgb255(255, 0, 0);
const TextStyle kBase{30, kWhite, false};

TEST(RichText, ParsesTheTagsTheGameWrites) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Styles nest: in the row with size 20 around size 10, the inner closing tag goes back to 20
    // for "c", not to the base 30. A tag left open holds to the end of the text, and empty text
    // gives no runs at all, not one empty run.
    const Case cases[] = {
        {"plain", {{"plain", 30, kWhite, false}}},
        {"<size=22>[12:05]</size> Bu masada",
         {{"[12:05]", 22, kWhite, false}, {" Bu masada", 30, kWhite, false}}},
        {"<color=#cccccc81>Bu masada oyun başladı.</color>",
         {{"Bu masada oyun başladı.", 30, kGrey, false}}},
        {"<b>Ali</b>: <color=#FF0000>selam</color>",
         {{"Ali", 30, kWhite, true}, {": ", 30, kWhite, false}, {"selam", 30, kRed, false}}},
        {"<size=20><b>a</b>b</size>", {{"a", 20, kWhite, true}, {"b", 20, kWhite, false}}},
        {"<size=20>a<size=10>b</size>c</size>",
         {{"a", 20, kWhite, false}, {"b", 10, kWhite, false}, {"c", 20, kWhite, false}}},
        {"a\n<b>b</b>", {{"a\n", 30, kWhite, false}, {"b", 30, kWhite, true}}},
        {"<size=22>unclosed", {{"unclosed", 22, kWhite, false}}},
        {"<b>5</b><color=white> Chip</color>",
         {{"5", 30, kWhite, true}, {" Chip", 30, kWhite, false}}},
        {"<color=Red>a</color><color=GREY>b</color><color=orange>c</color>",
         {{"a", 30, kRed, false},
          {"b", 30, Color::rgb255(128, 128, 128), false},
          {"c", 30, Color::rgb255(255, 165, 0), false}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseRichText(c.text, kBase), c.runs);
    }
}

TEST(RichText, BrokenOrUnknownTagsShowAsText) {
    const char* cases[] = {
        "<i>x</i>",        "a < b > c",     "</b>", "</size>x", "<size=abc>x", "<size=-3>x",
        "<color=#12345>x", "<color=pink>x", "<b",   "<<b>x",    "x<",          "<color=#GGGGGG>x",
        "<size=>x",        "<b=1>x",        "2<3",  "<noparse",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        auto runs = parseRichText(text, kBase);
        const std::string shown = plainText(runs);
        // Every tag that did not apply is still there, and nothing was resized or recoloured.
        for (auto& r : runs) {
            EXPECT_EQ(r.fontSize, 30);
            EXPECT_EQ(r.color, kWhite);
        }
        // The one row where a tag does apply: the first "<" starts no tag and stays as text, then
        // <b> is read as usual, leaving "<x" with a bold end.
        if (std::string(text) == "<<b>x") {
            EXPECT_EQ(shown, "<x");
            EXPECT_TRUE(runs.back().bold);
        } else {
            EXPECT_EQ(shown, text);
        }
    }
}

TEST(RichText, NoparseIsLiteral) {
    EXPECT_EQ(parseRichText("<noparse><b>x</b></noparse><b>y</b>", kBase),
              (std::vector<TextRun>{{"<b>x</b>", 30, kWhite, false}, {"y", 30, kWhite, true}}));
    // With no closing tag, noparse holds to the end, so the size tag after it is shown and not
    // applied.
    EXPECT_EQ(plainText(parseRichText("<noparse><size=99>open", kBase)), "<size=99>open");
}

TEST(RichText, EscapedTextShowsExactlyAsWritten) {
    const char* cases[] = {
        "hello",
        "<b>bold?</b>",
        "<size=200>big</size>",
        "</noparse><b>escape attempt</b>",
        "</NOPARSE><color=#ff0000>mixed case</color>",
        "a</noparse></noparse>b<noparse>",
        "ends with </nopar",
        "ends with <",
        "çğıİöşü <3",
        "",
    };
    // Rows that close noparse themselves, in either case, or stop partway through a tag must not
    // merge with the markup that follows them in the line.
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Placed inside the game's own markup, as chat lines are.
        const std::string line = "<size=21>[10:00]</size> " + escapeRichText(text) + "<b>!</b>";
        auto runs = parseRichText(line, kBase);
        // Stops here if runs are missing, since front() and back() on an empty vector are
        // undefined.
        ASSERT_GE(runs.size(), 2u);
        EXPECT_EQ(runs.front(), (TextRun{"[10:00]", 21, kWhite, false}));
        EXPECT_EQ(runs.back(), (TextRun{"!", 30, kWhite, true}));
        // The escaped part may come back as one run or several; only the joined text is fixed.
        EXPECT_EQ(plainText(runs), std::string("[10:00] ") + text + "!");
    }
}

}  // namespace
}  // namespace okey
