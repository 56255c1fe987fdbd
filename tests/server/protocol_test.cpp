/*
 * Checks the rules at the edge of the server: how a client's frame becomes a named request, which
 * numbers and texts are accepted, what stakes a room allows, and how profile pictures are served.
 * The parts are independent and are called directly, without a connection. Bad frames and numbers
 * raise BadRequest, bad names give false, chat is cleaned up instead of refused, and pictures
 * answer with an HTTP status.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "server/lobby/rooms.h"
#include "server/picture/picture_service.h"
#include "server/picture/png.h"
#include "server/protocol/player_text.h"
#include "server/protocol/request.h"

namespace okey::server {
namespace {

// A request is either an array holding its name or an object whose first key is the name. The
// order of the keys therefore matters: "hand" names the request, and "b" is fetched from the
// message as an extra member.
TEST(Requests, BothShapesAndTheirFirstKey) {
    auto bare = parseRequest(R"(["req"])");
    EXPECT_EQ(bare.name, "req");
    auto create = parseRequest(R"({"cr":[{ "ucret":100, "gostergeli":1, "seri":0, "dual":0 }]})");
    EXPECT_EQ(create.name, "cr");
    EXPECT_TRUE(create.value.is_array());
    auto declare = parseRequest(R"({"hand":[[5,6,7]],"b":42})");
    EXPECT_EQ(declare.name, "hand");
    EXPECT_EQ(readInteger(member(declare.message, "b"), "b"), 42);
    EXPECT_EQ(readInteger(parseRequest(R"({"jg":"17"})").value, "jg"), 17);
}

TEST(Requests, BadFramesAreRefused) {
    // The array form takes one string and nothing else, so an empty array, a number and two
    // strings all fail, as do bare values and an empty object.
    for (const char* frame : {"", "nope", "[]", "[1]", R"(["a","b"])", "{}", "42", "\"x\"",
                              "[[[[[[[[[[[1]]]]]]]]]]]"}) {
        EXPECT_THROW(parseRequest(frame), BadRequest) << frame;
    }
}

// The client writes numbers as JSON numbers, as whole doubles or as decimal text; anything else,
// and any number outside int64 (a double of any size may arrive), is refused.
TEST(Requests, WholeNumbersInTheShapesTheClientWrites) {
    // Integers reach both ends of int64, but whole doubles have a narrower range: -8.9e15 is
    // taken, while 1e16 below is refused although it would fit.
    const std::pair<const char*, int64_t> accepted[] = {
        {"42", 42},
        {"-7", -7},
        {"3.0", 3},
        {"-8.9e15", -8'900'000'000'000'000},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"\"17\"", 17},
        {"\"-5\"", -5},
    };
    for (const auto& [value, expected] : accepted) {
        EXPECT_EQ(readInteger(boost::json::parse(value), "v"), expected) << value;
    }
    // Decimal text must be digits with at most a minus sign: no spaces, plus or exponent. Among
    // the large numbers, Boost.JSON holds 9223372036854775808 as an unsigned integer and
    // 18446744073709551616 as a double, so both kinds need their own range check.
    const char* const refused[] = {// not whole numbers
                                   "\"x\"", "1.5", "-0.5", "[1]", "null", "true", "\"\"", "\" 5\"",
                                   "\"5 \"", "\"+5\"", "\"1e3\"",
                                   // whole, but beyond what the server takes
                                   "1e16", "1e300", "-1e300", "1e400", "-1e400",
                                   "9223372036854775808", "-9223372036854775809",
                                   "18446744073709551616", "\"9223372036854775808\""};
    for (const char* value : refused) {
        EXPECT_THROW(readInteger(boost::json::parse(value), "v"), BadRequest) << value;
    }
}

TEST(PlayerText, NamesAndChat) {
    EXPECT_TRUE(isValidName("Ali"));
    EXPECT_TRUE(isValidName("Çiğdem Öztürk"));
    // Length is counted in code points, from 3 to 20: this name has 20, the next has 21, and "Al"
    // has 2.
    EXPECT_TRUE(isValidName("ĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞ")) << "20 code points, 40 bytes";
    EXPECT_FALSE(isValidName("ĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞ"));
    EXPECT_FALSE(isValidName("Al"));
    EXPECT_FALSE(isValidName("Ali\nVeli"));
    EXPECT_FALSE(isValidName("Ali\x7f"));
    EXPECT_FALSE(isValidName("Ali\xc3"));  // cut UTF-8
    // The literal is split because a hex escape takes as many hex digits as follow, and the A of
    // Ali would be read as one of them.
    EXPECT_FALSE(
        isValidName("\xc0\xaf"
                    "Ali"));  // overlong
    EXPECT_FALSE(isValidName(" Ali"));
    EXPECT_FALSE(isValidName("Ali\u202Eilev")) << "would turn the text after it";
    EXPECT_EQ(tidyLine("Tebrikler", kChatLineLength), "Tebrikler");
    EXPECT_EQ(tidyLine("<b>kalın</b>", kChatLineLength), "<b>kalın</b>")
        << "tags are text; the client shows them literally";
    EXPECT_EQ(tidyLine(" \u202E \n", kChatLineLength), "");
    EXPECT_EQ(tidyLine(std::string(201, 'a'), kChatLineLength), std::string(200, 'a'));
    // Chat drops the direction mark and the broken last byte and keeps the rest, where isValidName
    // turns down the whole text for either.
    EXPECT_EQ(tidyLine("sol\u202Esağ\xC3", kChatLineLength), "solsağ");
}

TEST(Rooms, StakeRangeFollowsTheSlider) {
    // Two limits apply and the lower one counts. With 10000 chips half is 5000, so the room's own
    // 100 decides; with 150 chips half is 75, and 100 is too much.
    EXPECT_TRUE(isAllowedStake(1, 5, 10000));
    EXPECT_TRUE(isAllowedStake(1, 100, 10000));
    EXPECT_FALSE(isAllowedStake(1, 105, 10000));
    EXPECT_FALSE(isAllowedStake(1, 4, 10000));
    EXPECT_FALSE(isAllowedStake(1, 100, 150)) << "at most half the chips";
    // In room 3 half the chips is the limit at both amounts: 50000 gives 25000 and 100000 gives
    // 50000.
    EXPECT_EQ(stakeRange(3, 50000).high, 25000);
    EXPECT_EQ(stakeRange(3, 100000).high, 50000);
    EXPECT_FALSE(isAllowedStake(7, 5, 10000));
    // The entry limit is inclusive: 200 chips open room 2, 199 do not.
    EXPECT_TRUE(mayEnterRoom(2, 200));
    EXPECT_FALSE(mayEnterRoom(2, 199));
}

TEST(Pictures, TokenIsCheckedAndAvatarIsAPng) {
    PictureService pictures("secret-token");
    auto refused =
        pictures.serve("/3000001/picture?width=74&height=74&redirect=false&access_token=x",
                       "https://localhost:2096");
    EXPECT_EQ(refused.status, 401);
    auto answer = pictures.serve(
        "/3000001/picture?width=74&height=74&redirect=false&access_token=secret-token",
        "https://localhost:2096");
    // The body is parsed next, so the test must stop here if the answer is not the expected JSON.
    ASSERT_EQ(answer.status, 200);
    auto url = boost::json::parse(answer.body).at("data").at("url").as_string();
    // The address starts with the origin passed to serve and carries size and token along, so the
    // picture can be fetched with this address alone.
    EXPECT_EQ(url, "https://localhost:2096/avatar/3000001.png?size=74&access_token=secret-token");
    auto png = pictures.serve("/avatar/3000001.png?size=74&access_token=secret-token", "");
    ASSERT_EQ(png.status, 200);
    EXPECT_EQ(png.contentType, "image/png");
    // A PNG file begins with one byte that is not text, so the letters start at position 1.
    EXPECT_EQ(png.body.substr(1, 3), "PNG");
    // No token is given, yet the answer is 404 and not 401: a path that names no picture is turned
    // away before the token matters.
    EXPECT_EQ(pictures.serve("/avatar/x.png", "").status, 404);
    EXPECT_EQ(pictures.serve("/../etc/passwd", "").status, 404);
}

TEST(Pictures, OnlyTheTokensHolderHasAvatarsDrawnAndEachIsEncodedOncePerSize) {
    PictureService pictures("secret-token");
    // Without the token, any number of ids and sizes costs the server no drawing.
    for (uint64_t uid = 1; uid <= 1000; ++uid) {
        for (const char* token : {"", "&access_token=guess"}) {
            const std::string target =
                "/avatar/" + std::to_string(uid) + ".png?size=" + std::to_string(uid % 500) + token;
            EXPECT_EQ(pictures.serve(target, "").status, 401) << target;
        }
    }
    EXPECT_EQ(pictures.encoded(), 0u);
    const std::string big = "/avatar/3000001.png?size=512&access_token=secret-token";
    const std::string first = pictures.serve(big, "").body;
    // A hundred repeats return the same bytes while the count stays at 1, so they come from the
    // stored picture.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(pictures.serve(big, "").body, first);
    EXPECT_EQ(pictures.encoded(), 1u);
    pictures.serve("/avatar/3000001.png?size=74&access_token=secret-token", "");
    EXPECT_EQ(pictures.encoded(), 2u) << "another size is another picture";
}

}  // namespace
}  // namespace okey::server
