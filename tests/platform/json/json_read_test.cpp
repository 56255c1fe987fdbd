/*
 * Pins down how parsed JSON is read. Lookups by key and text reads are lenient: a missing key, a
 * null or the wrong kind of value gives an empty result instead of an error. Number conversions
 * accept both numbers and numeric strings, and access to members by position is checked against
 * the bounds. The tests also cover serializing, and values that outlive a move of their document.
 */
#include <gtest/gtest.h>

#include "platform/json/json.h"

namespace okey::json {
namespace {

struct TextCase {
    const char* json;
    const char* key;
    // A std::string rather than a char pointer, so that the expected text can contain a NUL.
    std::string text;
    // False only for a missing key or a null; an empty string or an empty array still counts as
    // present.
    bool present;
    // Follows the text, not the value: 0 and false have text and count as non-empty, while [1,2]
    // has none.
    bool nonEmpty;
};

// The dispatcher's key tests and the handlers' text reads, over every kind of JSON value.
TEST(JsonLenientRead, TextPresentAndNonEmptyForEveryKind) {
    // The two long integers are the smallest int64 and the largest uint64; a detour through double
    // would lose their last digits. Doubles come out in short form, so 3.0 reads as "3" and 1e21
    // as "1e+21".
    const TextCase cases[] = {
        {R"({"a":"abc"})", "a", "abc", true, true},
        {R"({"a":""})", "a", "", true, false},
        {R"({"a":0})", "a", "0", true, true},
        {R"({"a":-12345})", "a", "-12345", true, true},
        {R"({"a":-9223372036854775808})", "a", "-9223372036854775808", true, true},
        {R"({"a":18446744073709551615})", "a", "18446744073709551615", true, true},
        {R"({"a":2.5})", "a", "2.5", true, true},
        {R"({"a":0.1})", "a", "0.1", true, true},
        {R"({"a":3.0})", "a", "3", true, true},
        {R"({"a":1e21})", "a", "1e+21", true, true},
        {R"({"a":true})", "a", "true", true, true},
        {R"({"a":false})", "a", "false", true, true},
        {R"({"a":null})", "a", "", false, false},
        {R"({"a":[1,2]})", "a", "", true, false},
        {R"({"a":[]})", "a", "", true, false},
        {R"({"a":{"b":1}})", "a", "", true, false},
        {R"({"b":1})", "a", "", false, false},
        {R"({"a":"çğıİöşü"})", "a", "çğıİöşü", true, true},
        {R"({"a":"x\u0000y"})", "a", std::string("x\0y", 3), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto doc = Document::parse(c.json);
        const Value root = doc.root();
        EXPECT_EQ(root.text(c.key), c.text);
        EXPECT_EQ(root.present(c.key), c.present);
        EXPECT_EQ(root.nonEmpty(c.key), c.nonEmpty);
        // Ties the two together for every row, so a caller may use nonEmpty() in place of testing
        // the text.
        EXPECT_EQ(root.nonEmpty(c.key), !root.text(c.key).empty());
    }
}

TEST(JsonLenientRead, DispatcherEdgeCases) {
    EXPECT_TRUE(Document::parse(R"({"io":0})").root().nonEmpty("io"));
    EXPECT_FALSE(Document::parse(R"({"gift":[1]})").root().nonEmpty("gift"));
    EXPECT_TRUE(Document::parse(R"({"gift":[1]})").root().present("gift"));

    EXPECT_TRUE(Document::parse(R"({"com":"re"})").root().stringEquals("com", "re"));
    // The whole string has to match; a prefix is not enough.
    EXPECT_FALSE(Document::parse(R"({"com":"re"})").root().stringEquals("com", "r"));
    // A code sent as a number has the same text but never matches.
    const auto numeric = Document::parse(R"({"com":12})");
    EXPECT_EQ(numeric.root().text("com"), "12");
    EXPECT_FALSE(numeric.root().stringEquals("com", "12"));
    EXPECT_FALSE(Document::parse(R"({"com":["re"]})").root().stringEquals("com", "re"));
    // A missing key has empty text, yet it does not equal the empty string, because stringEquals()
    // needs a real string.
    EXPECT_FALSE(Document::parse(R"({})").root().stringEquals("com", ""));
}

TEST(JsonLenientRead, KeysOnNonObjectsAndMissingPathsReadAsNull) {
    const auto doc = Document::parse(R"({"list":[{"name":"Ayşe"}],"n":5})");
    const Value root = doc.root();
    EXPECT_EQ(root["list"][0]["name"].text(), "Ayşe");
    // A lookup on a null value gives null again, so a long path needs no check at each step.
    EXPECT_TRUE(root["missing"]["deeper"]["still"].isNull());
    EXPECT_EQ(root["n"]["x"].text(), "");
    // A text key on an array gives null, whereas a number index on anything but an array throws.
    EXPECT_EQ(root["list"]["name"].text(), "");
    EXPECT_FALSE(root["missing"].present("x"));
    EXPECT_EQ(Value().text(), "");
    EXPECT_EQ(Value().count(), 0u);
}

TEST(JsonLenientRead, CountsAndKinds) {
    const auto doc = Document::parse(R"({"a":[1,2,3],"o":{"x":1,"y":2},"s":"abc","n":1})");
    const Value root = doc.root();
    EXPECT_EQ(root.count(), 4u);
    EXPECT_EQ(root["a"].count(), 3u);
    EXPECT_EQ(root["o"].count(), 2u);
    // count() is for members and elements; a string of three characters has none.
    EXPECT_EQ(root["s"].count(), 0u);
    EXPECT_EQ(root["missing"].count(), 0u);
    EXPECT_TRUE(root.isObject());
    EXPECT_TRUE(root["a"].isArray());
    EXPECT_TRUE(root["s"].isString());
    EXPECT_TRUE(root["n"].isNumber());
    EXPECT_FALSE(root["s"].isNumber());
}

TEST(JsonLenientRead, ObjectMembersByPositionInTextOrder) {
    const auto doc = Document::parse(R"({"z":1,"a":"x","m":[2]})");
    const Value root = doc.root();
    // The keys z, a, m are not in alphabetical order, so sorted storage would fail here.
    EXPECT_EQ(root.memberKey(0), "z");
    EXPECT_EQ(root.memberKey(2), "m");
    EXPECT_EQ(root.memberValue(1).text(), "x");
    EXPECT_EQ(root.memberValue(2).count(), 1u);
    EXPECT_THROW(root.memberKey(3), JsonError);
    // Unlike a lookup by key, access by position is strict about the kind: an array has no
    // members, even though this one has an element 0.
    EXPECT_THROW(root["m"].memberValue(0), JsonError);
}

TEST(JsonLenientRead, StrictNumbersAcceptStringsAndNumbers) {
    // Covers the edges of the ranges: both int64 limits and the largest byte, 255. A double is
    // accepted when it is whole, as 7.0 is.
    const auto doc = Document::parse(
        R"({"i":"42","n":42,"big":"9223372036854775807","neg":-9223372036854775808,)"
        R"("b":"255","d":7.0})");
    const Value root = doc.root();
    EXPECT_EQ(root["i"].toInt(), 42);
    EXPECT_EQ(root["n"].toInt(), 42);
    EXPECT_EQ(root["big"].toInt64(), INT64_MAX);
    EXPECT_EQ(root["neg"].toInt64(), INT64_MIN);
    EXPECT_EQ(root["b"].toByte(), 255);
    EXPECT_EQ(root["d"].toInt(), 7);
}

TEST(JsonLenientRead, SerializeWritesCompactJson) {
    const auto doc = Document::parse(R"({ "a" : [1, "x\n", null], "b": {"c": true} })");
    // Spaces between tokens go and member order stays; the line break inside the string is written
    // as an escape again.
    EXPECT_EQ(doc.root().serialize(), R"({"a":[1,"x\n",null],"b":{"c":true}})");
    EXPECT_EQ(doc.root()["a"].serialize(), R"([1,"x\n",null])");
    EXPECT_EQ(doc.root()["missing"].serialize(), "null");
}

TEST(JsonLenientRead, ValuesStayValidWhenTheDocumentMoves) {
    auto doc = Document::parse(R"({"list":["a","b"]})");
    // Taken before the move and read after it, so a Value must not depend on the address of the
    // Document object it came from.
    const Value list = doc.root()["list"];
    Document moved = std::move(doc);
    EXPECT_EQ(list[1].text(), "b");
    EXPECT_EQ(moved.root()["list"].count(), 2u);
}

}  // namespace
}  // namespace okey::json
