/*
 * Checks that any text can be embedded in a JSON string, first by comparing escape() and quote()
 * with exact output, then by parsing quoted text back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/json/json.h"

namespace okey::json {
namespace {

TEST(JsonEscape, PlayerTextBecomesAJsonStringBody) {
    // The expected side uses raw strings, so R"(a\nb)" is a backslash and an n, not a line break.
    // The text with a NUL needs its length of 3 spelled out, or it would end after the "a".
    // Non-ASCII text and "/" pass through unescaped.
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"", ""},
        {"merhaba", "merhaba"},
        {R"(a"b)", R"(a\"b)"},
        {R"(a\b)", R"(a\\b)"},
        {"a\nb", R"(a\nb)"},
        {"a\tb", R"(a\tb)"},
        {"a\rb", R"(a\rb)"},
        {"\x01", R"(\u0001)"},
        {"\x1F", R"(\u001f)"},
        {std::string("a\0b", 3), R"(a\u0000b)"},
        {"Şeyma Güçlü ıİöÖ", "Şeyma Güçlü ıİöÖ"},
        {"🎲 okey", "🎲 okey"},
        {"</script>", "</script>"},
        // A byte that is not UTF-8 would make the peer reject the whole frame.
        {"ab\xFF", "ab\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(escape(c.text), c.escaped);
        EXPECT_EQ(quote(c.text), "\"" + c.escaped + "\"");
    }
}

TEST(JsonEscape, QuotedTextReadsBackUnchanged) {
    const std::string texts[] = {"\"}{\\\n\t\x01", "İyi oyunlar 👋", R"({"chat":"x"})"};
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        // If a quote slipped through unescaped, the first text would end the string early. The
        // count of 1 shows that the text has added no member of its own.
        const auto doc = Document::parse(R"({"chat":)" + quote(text) + "}");
        EXPECT_EQ(doc.root().text("chat"), text);
        EXPECT_EQ(doc.root().count(), 1u);
    }
}

}  // namespace
}  // namespace okey::json
