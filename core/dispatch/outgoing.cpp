/*
 * Builds the JSON text of each client message by joining fixed raw-string pieces with the caller's
 * values. Texts pass through escaped() and integers through number(), so these two helpers decide
 * how a value looks on the wire. The functions share no state and send nothing; each returns a
 * finished string. Ids, seats and amounts are written as given, so their range is up to the
 * caller.
 */
#include "core/dispatch/outgoing.h"

#include "platform/json/json.h"

namespace okey::wire {

namespace {

// std::to_string ignores the locale, so chip amounts never pick up the Turkish "." grouping
// that the screen uses.
std::string number(std::int64_t n) {
    // Narrower arguments widen to 64 bits on the way in, so a bool comes out as 1 or 0, not as
    // true or false.
    return std::to_string(n);
}

// Gives only the inside of a JSON string. The quotes stand in the callers' literals, so a new
// message has to supply them on both sides of the result.
std::string escaped(std::string_view s) {
    return json::escape(s);
}

}  // namespace

std::string hata(std::string_view failure) {
    return R"({"hata":")" + escaped(failure) + R"("})";
}
std::string ping() {
    return R"(["ping"])";
}
std::string start() {
    return R"({"start": "-" })";
}
std::string test() {
    return R"({"test": "a" })";
}
std::string developer() {
    return R"({"developer":"1"})";
}
std::string apv(std::string_view appVersion) {
    return R"({"apv":")" + escaped(appVersion) + R"("})";
}

std::string deviceLogin(std::string_view deviceId, std::string_view deviceText) {
    return R"({"dev": ")" + escaped(deviceId) + R"(", "chz": ")" + escaped(deviceText) + R"("})";
}

std::string socialLogin(std::string_view accessToken, std::string_view deviceId,
                        std::string_view deviceText, int plat) {
    // plat goes out as a bare number, unlike the three quoted texts before it.
    return R"({"token": ")" + escaped(accessToken) + R"(","uniq": ")" + escaped(deviceId) +
           R"(", "chz": ")" + escaped(deviceText) + R"(", "plat": )" + number(plat) + "}";
}

std::string nameChange(std::string_view newName) {
    return R"({"name":")" + escaped(newName) + R"("})";
}

std::string req() {
    return R"(["req"])";
}
std::string room(int room) {
    return R"({"l":)" + number(room) + "}";
}
std::string joinTable(std::int64_t tableId) {
    return R"({"jg":)" + number(tableId) + "}";
}
std::string takeSeat(int seat) {
    return R"({"player":)" + number(seat) + "}";
}

// The flags travel as numbers: createTable(5, true, false, true) gives {"cr":[{ "ucret":5,
// "gostergeli":1, "seri":0, "dual":1 }]}.
std::string createTable(std::int64_t ucret, bool gostergeli, bool seri, bool dual) {
    return R"({"cr":[{ "ucret":)" + number(ucret) + R"(, "gostergeli":)" + number(gostergeli) +
           R"(, "seri":)" + number(seri) + R"(, "dual":)" + number(dual) + " }]}";
}

std::string leaveTable() {
    return R"(["lg"])";
}
std::string turnTimeout(int seat) {
    return R"({"t":)" + number(seat) + "}";
}
// takeDiscard and drawFromPile also go through here, so changing this key changes all three moves.
std::string discard(int tileId) {
    return R"({"tile":)" + number(tileId) + "}";
}
// The server reads these two negative tile ids as "take" and "draw" rather than a discard.
std::string takeDiscard() {
    return discard(-1);
}
std::string drawFromPile() {
    return discard(-2);
}

// Groups {3,4,5} and {9} with tileId 7 give {"hand":[[3,4,5],[9]],"b":7}. An empty group is kept
// as [], and no groups at all give "hand":[].
std::string declareHand(const std::vector<std::vector<int>>& groups, int tileId) {
    std::string out = R"({"hand":[)";
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // The comma goes before every group but the first, because JSON allows none after the
        // last; the tiles below follow the same rule.
        out += g == 0 ? "[" : ",[";
        for (std::size_t t = 0; t < groups[g].size(); ++t) {
            if (t > 0) out += ',';
            out += number(groups[g][t]);
        }
        out += ']';
    }
    return out + R"(],"b":)" + number(tileId) + "}";
}

std::string goPairs() {
    return R"(["cg"])";
}

std::string chat(std::string_view line) {
    return R"({"chat":")" + escaped(line) + R"("})";
}
// Not the same bytes as chat("Tebrikler"), which has no space after the colon or before the
// closing brace.
std::string congratulate() {
    return R"({"chat": "Tebrikler" })";
}
std::string friendChat(std::string_view line, std::int64_t friendId) {
    return R"({"fchat":")" + escaped(line) + R"(","fid":)" + number(friendId) + "}";
}
std::string friendRequest() {
    return R"(["freq"])";
}
std::string friendRemoval() {
    return R"(["frex"])";
}
std::string dlist() {
    return R"(["dlist"])";
}
std::string invite(std::int64_t playerId) {
    return R"({"dav":)" + number(playerId) + "}";
}
// The id is text here and goes out quoted, hence the escaping; invite sends its id as a bare
// number.
std::string acceptFriend(std::string_view playerId) {
    return R"({"add":")" + escaped(playerId) + R"("})";
}
// Shares the jg key with joinTable; the added fjg, a quoted text, is what sets the two messages
// apart.
std::string joinFriendTable(std::int64_t tableId, std::string_view playerId) {
    return R"({"jg":)" + number(tableId) + R"(,"fjg":")" + escaped(playerId) + R"("})";
}

std::string stats(std::int64_t playerId) {
    return R"({"ps":)" + number(playerId) + "}";
}
std::string goz(std::int64_t tableId) {
    return R"({"goz":)" + number(tableId) + "}";
}
std::string mute() {
    return R"(["sus"])";
}
std::string report(std::string_view text) {
    return R"({"report":")" + escaped(text) + R"("})";
}
std::string gift(int giftId, int seat) {
    return R"({"gift":)" + number(giftId) + R"(, "gt":)" + number(seat) + "}";
}
std::string leaders() {
    return R"(["leaders"])";
}
std::string weekly() {
    return R"(["weekly"])";
}
std::string tecrube() {
    return R"(["tecrube"])";
}
std::string leadersStats(std::int64_t playerId) {
    return R"({"pl":)" + number(playerId) + "}";
}
std::string weeklyStats(std::int64_t playerId) {
    return R"({"pw":)" + number(playerId) + "}";
}
std::string tecrubeStats(std::int64_t playerId) {
    return R"({"pt":)" + number(playerId) + "}";
}

// The admin key takes three shapes: a bare number here, the text "b" in adminTotals and an array
// in adminAction.
std::string admin(int request) {
    return R"({"admin":)" + number(request) + "}";
}
std::string adminTotals() {
    return R"({"admin": "b" })";
}
std::string adminAction(int action, std::int64_t playerId) {
    return R"({"admin":[)" + number(action) + ", " + number(playerId) + "]}";
}
// adminAction(2, 15, 7) gives {"admin":[2, 15,7]}, with a space after the first comma only.
std::string adminAction(int action, std::int64_t playerId, int days) {
    return R"({"admin":[)" + number(action) + ", " + number(playerId) + "," + number(days) + "]}";
}

std::string bonus() {
    return R"(["bonus"])";
}
std::string advertLoaded() {
    return R"(["ral"])";
}
std::string reward() {
    return R"(["reward"])";
}

}  // namespace okey::wire
