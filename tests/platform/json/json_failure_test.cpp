/*
 * Checks the failing side of the JSON reader: strict reads of a parsed document, malformed input,
 * and the wording of parse errors. Both kinds of failure surface as JsonError, and the tests look
 * at the message as well as the type.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/json/json.h"

namespace okey::json {
namespace {

// Each bad read throws JsonError, and the message names what failed so the error report that goes
// to the server is useful.
TEST(JsonFailure, EachBadReadThrowsWithAUsefulMessage) {
    const auto doc = Document::parse(
        R"({"list":[1,2],"s":"abc","big":"2147483648","neg":"-1","sp":" 5","o":{}})");
    const Value root = doc.root();
    struct Case {
        const char* name;
        std::function<void()> read;
        const char* inMessage;
    };
    // "list" has two elements, so index 2 is the first one past the end. "big" is one more than
    // the largest 32-bit int, 2147483647. A missing key can be looked up without an error, but
    // indexing it or reading it as a number throws. An object has no text, so its message quotes
    // an empty string.
    const Case cases[] = {
        {"index past the end", [&] { root["list"].at(2); },
         "index 2 past the end of an array of 2"},
        {"int index past the end", [&] { root["list"][5]; }, "index 5"},
        {"negative index", [&] { root["list"][-1]; }, "-1"},
        {"index on an object", [&] { root["o"][0]; }, "object"},
        {"index on a string", [&] { root["s"].at(0); }, "string"},
        {"index on a missing key", [&] { root["nothing"][0]; }, "missing"},
        {"text as int", [&] { root["s"].toInt(); }, "\"abc\""},
        {"missing key as int", [&] { root["nothing"].toInt(); }, "\"\""},
        {"int overflow", [&] { root["big"].toInt(); }, "2147483648"},
        {"negative byte", [&] { root["neg"].toByte(); }, "\"-1\""},
        {"leading space", [&] { root["sp"].toInt64(); }, "\" 5\""},
        {"object as int64", [&] { root["o"].toInt64(); }, "\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain EXPECT_THROW would not show the message. ADD_FAILURE lets the loop go on to the
        // remaining cases.
        try {
            c.read();
            ADD_FAILURE() << "no exception";
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
        }
    }
}

TEST(JsonFailure, BadTextDoesNotParse) {
    // The nested arrays are well-formed JSON and fail for their depth of 100 alone. In the
    // two-byte case 0xC3 needs a following byte from 0x80 to 0xBF, and 0x28 is a plain "(".
    const std::string cases[] = {
        "",
        "{",
        R"({"a":})",
        R"({"a":1} x)",
        R"({'a':1})",
        R"({"a":"\x"})",
        "{\"a\":\"\xC3\x28\"}",      // broken two-byte sequence
        "{\"a\":\"\xED\xA0\x80\"}",  // UTF-16 surrogate written as UTF-8
        "{\"a\":\"\xFF\"}",
        std::string(100, '[') + std::string(100, ']'),  // deeper than any message
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        try {
            Document::parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find("bad JSON"), std::string::npos) << e.what();
        }
    }
}

TEST(JsonFailure, ParseErrorCarriesTheLibraryMessage) {
    try {
        Document::parse(R"({"a":1,})");
        FAIL() << "parsed";
    } catch (const JsonError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("offset"), std::string::npos) << message;
        // The prefix alone is 22 characters, with offset 7 being the "}" after the stray comma, so
        // a longer message must carry a reason after it.
        EXPECT_GT(message.size(), std::string("bad JSON at offset 7: ").size()) << message;
    }
}

}  // namespace
}  // namespace okey::json
