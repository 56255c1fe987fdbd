/*
 * Checks the messages the client sends, built by the functions in wire as finished strings. The
 * first test compares complete texts, spaces included, and confirms that they are valid JSON. The
 * others feed in quotes, control characters and large numbers, then compare the text or parse it
 * back to see that the inserted values survive. Reformatting a message breaks these tests even
 * when its JSON meaning stays the same.
 */
#include "core/dispatch/outgoing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/json/json.h"

namespace okey {
namespace {

// Holds the built message beside its expected text. In the escaping test, expected is just the
// part before the inserted text.
struct Wire {
    std::string built;
    const char* expected;
};

// Every outgoing message with its exact text: the server matches some of them byte for byte.
TEST(Outgoing, EveryMessageHasItsExactText) {
    // Spacing is uneven from message to message and has to stay so. The flags of createTable go in
    // the order gostergeli, seri, dual: true, false, true gives 1, 0, 1. Under "tile", -1 takes
    // the discard and -2 draws from the pile, so neither can serve as a tile number. Some ids are
    // quoted and others are plain numbers: acceptFriend sends "7788", invite sends 7788.
    const Wire cases[] = {
        {wire::hata("boom"), R"({"hata":"boom"})"},
        {wire::ping(), R"(["ping"])"},
        {wire::start(), R"({"start": "-" })"},
        {wire::test(), R"({"test": "a" })"},
        {wire::developer(), R"({"developer":"1"})"},
        {wire::apv("1.4.2"), R"({"apv":"1.4.2"})"},
        {wire::deviceLogin("abc123", "Pixel 7 | Android 14"),
         R"({"dev": "abc123", "chz": "Pixel 7 | Android 14"})"},
        {wire::socialLogin("EAAB", "abc123", "iPhone", 2),
         R"({"token": "EAAB","uniq": "abc123", "chz": "iPhone", "plat": 2})"},
        {wire::nameChange("Ayşe"), R"({"name":"Ayşe"})"},
        {wire::req(), R"(["req"])"},
        {wire::room(3), R"({"l":3})"},
        {wire::joinTable(4521), R"({"jg":4521})"},
        {wire::takeSeat(4), R"({"player":4})"},
        {wire::createTable(25000, true, false, true),
         R"({"cr":[{ "ucret":25000, "gostergeli":1, "seri":0, "dual":1 }]})"},
        {wire::createTable(5, false, true, false),
         R"({"cr":[{ "ucret":5, "gostergeli":0, "seri":1, "dual":0 }]})"},
        {wire::leaveTable(), R"(["lg"])"},
        {wire::turnTimeout(2), R"({"t":2})"},
        {wire::discard(106), R"({"tile":106})"},
        {wire::takeDiscard(), R"({"tile":-1})"},
        {wire::drawFromPile(), R"({"tile":-2})"},
        {wire::declareHand({{5, 6, 7}, {20, 21}, {30, 31, 32, 33}}, 42),
         R"({"hand":[[5,6,7],[20,21],[30,31,32,33]],"b":42})"},
        {wire::declareHand({{9}}, 1), R"({"hand":[[9]],"b":1})"},
        {wire::declareHand({}, 1), R"({"hand":[],"b":1})"},
        {wire::goPairs(), R"(["cg"])"},
        {wire::chat("Selam"), R"({"chat":"Selam"})"},
        {wire::congratulate(), R"({"chat": "Tebrikler" })"},
        {wire::friendChat("naber", 7788), R"({"fchat":"naber","fid":7788})"},
        {wire::friendRequest(), R"(["freq"])"},
        {wire::friendRemoval(), R"(["frex"])"},
        {wire::dlist(), R"(["dlist"])"},
        {wire::invite(7788), R"({"dav":7788})"},
        {wire::acceptFriend("7788"), R"({"add":"7788"})"},
        {wire::joinFriendTable(4521, "7788"), R"({"jg":4521,"fjg":"7788"})"},
        {wire::stats(7788), R"({"ps":7788})"},
        {wire::goz(4521), R"({"goz":4521})"},
        {wire::mute(), R"(["sus"])"},
        {wire::report("küfür etti"), R"({"report":"küfür etti"})"},
        {wire::gift(14, 3), R"({"gift":14, "gt":3})"},
        {wire::leaders(), R"(["leaders"])"},
        {wire::weekly(), R"(["weekly"])"},
        {wire::tecrube(), R"(["tecrube"])"},
        {wire::leadersStats(7788), R"({"pl":7788})"},
        {wire::weeklyStats(7788), R"({"pw":7788})"},
        {wire::tecrubeStats(7788), R"({"pt":7788})"},
        {wire::admin(1), R"({"admin":1})"},
        {wire::admin(2), R"({"admin":2})"},
        {wire::adminTotals(), R"({"admin": "b" })"},
        {wire::adminAction(1, 7788), R"({"admin":[1, 7788]})"},
        {wire::adminAction(3, 7788, 30), R"({"admin":[3, 7788,30]})"},
        {wire::bonus(), R"(["bonus"])"},
        {wire::advertLoaded(), R"(["ral"])"},
        {wire::reward(), R"(["reward"])"},
    };
    for (const Wire& c : cases) {
        EXPECT_EQ(c.built, c.expected);
        // The comparison above cannot tell whether the expected text is itself valid JSON, so the
        // message is parsed as well.
        EXPECT_NO_THROW(json::Document::parse(c.built)) << c.built;
    }
}

// What a player or a failure wrote stays one JSON string, whatever it holds.
TEST(Outgoing, TextsAreEscaped) {
    const std::string nasty = "a\"b\\c\nd\te\x01 çğıİöşü </b>";
    const std::string body = R"(a\"b\\c\nd\te\u0001 çğıİöşü </b>)";
    const Wire cases[] = {
        {wire::hata(nasty), R"({"hata":")"},       {wire::apv(nasty), R"({"apv":")"},
        {wire::nameChange(nasty), R"({"name":")"}, {wire::chat(nasty), R"({"chat":")"},
        {wire::report(nasty), R"({"report":")"},   {wire::acceptFriend(nasty), R"({"add":")"},
    };
    // Joins the opening part, the escaped body and the closing quote and brace, so the six
    // messages share one expected body.
    for (const Wire& c : cases) EXPECT_EQ(c.built, c.expected + body + R"("})");

    EXPECT_EQ(wire::deviceLogin("i\"d", "x\ny"), R"({"dev": "i\"d", "chz": "x\ny"})");
    EXPECT_EQ(wire::socialLogin("t\\", "\"", "\n", 0),
              R"({"token": "t\\","uniq": "\"", "chz": "\n", "plat": 0})");
    // Without escaping, the leading quote would end the string early and the rest would be read as
    // JSON structure.
    EXPECT_EQ(wire::friendChat("\"}],", 1), R"({"fchat":"\"}],","fid":1})");
    EXPECT_EQ(wire::joinFriendTable(1, "\"x"), R"({"jg":1,"fjg":"\"x"})");
}

// Every built message must parse back, with the inserted values intact.
TEST(Outgoing, MessagesParseBack) {
    // The line ends in a backslash, which unescaped would swallow the closing quote of the
    // message.
    const std::string line = "satır 1\nsatır \"2\"\\";
    const json::Document chat = json::Document::parse(wire::chat(line));
    EXPECT_EQ(chat.root().text("chat"), line);

    const json::Document error = json::Document::parse(wire::hata("std::runtime_error: x\n  at y"));
    EXPECT_EQ(error.root().text("hata"), "std::runtime_error: x\n  at y");

    const json::Document cr = json::Document::parse(wire::createTable(1000000, true, true, false));
    // The amount is sent as a number, and text() hands back its digits.
    EXPECT_EQ(cr.root()["cr"][0].text("ucret"), "1000000");
}

// Chip amounts and ids are 64-bit and go out without any grouping.
TEST(Outgoing, LargeNumbersArePlainDecimal) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(wire::createTable(max, false, false, false),
              R"({"cr":[{ "ucret":9223372036854775807, "gostergeli":0, "seri":0, "dual":0 }]})");
    // This id does not fit in 32 bits, so a narrower type on the way would change the digits.
    EXPECT_EQ(wire::stats(100000000001), R"({"ps":100000000001})");
    EXPECT_EQ(wire::joinTable(-5), R"({"jg":-5})");
}

}  // namespace
}  // namespace okey
