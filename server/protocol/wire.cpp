/*
 * Builds the JSON text of the frames for the client: a function takes plain values or entry
 * structs, lays them out under the keys of one frame and returns the string that send serializes.
 * Nothing is stored or transmitted here, so the functions may be called in any order. Chip amounts
 * and player ids go out as decimal strings, while seats and tiles are mostly numbers; that
 * difference is part of the format and has to be kept when a frame is changed. Several frames
 * share a key and differ in the shape or the keys beside it.
 */
#include "server/protocol/wire.h"

#include <boost/json.hpp>
#include <cstdio>
#include <ctime>

#include "server/clock.h"
#include "server/store/complaint_store.h"
#include "server/store/database.h"

namespace okey::server::wire {
namespace {

namespace json = boost::json;

// For signed values. The uint64_t user ids of the entry structs go through std::to_string
// directly, since one above INT64_MAX would come out negative here.
std::string text(int64_t n) {
    return std::to_string(n);
}

// Serializes and returns; the caller does the sending. Quotes and backslashes in names and chat
// lines are escaped here, so callers pass them raw.
std::string send(const json::object& o) {
    return json::serialize(o);
}

// Keeps the order of the tiles; an empty list gives [].
json::array ids(const std::vector<TileId>& tiles) {
    json::array a;
    for (TileId t : tiles) a.emplace_back(t);
    return a;
}

}  // namespace

// The offset is added first and the sum is broken down as UTC, so the host's time zone plays no
// part. With an offset of 10800 seconds, 0 reads 1970-01-01T03:00:00+03:00. The "+03:00" is fixed
// text and must change together with kTurkeyOffsetSeconds.
std::string turkeyTime(int64_t unixSeconds) {
    const auto local = static_cast<std::time_t>(unixSeconds + kTurkeyOffsetSeconds);
    std::tm t{};
    gmtime_r(&local, &t);
    char out[64];
    std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d+03:00", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return out;
}

// For a code that needs no data. Frames that carry some beside "com", such as nameSaved or
// bonusOffer, build their own object.
std::string com(const char* code) {
    return send({{"com", code}});
}

std::string toast(const std::string& t) {
    return send({{"toast", t}});
}

std::string online(int64_t count) {
    return send({{"io", count}});
}

// The counts are told apart by position alone, so the order of the array is part of the format.
std::string roomCounts(const std::array<int64_t, 6>& counts) {
    json::array a;
    for (auto c : counts) a.emplace_back(c);
    return send({{"ioo", a}});
}

// Two different ids travel here: "uid" comes from account.uid() and "pid" from account.id.
std::string loginReply(const Account& account) {
    return send({{"name", account.name},
                 {"score", text(account.chips)},
                 {"uid", std::to_string(account.uid())},
                 {"pid", text(account.id)}});
}

std::string nameSaved(const std::string& name) {
    return send({{"com", "ncs"}, {"comn", name}});
}

// Flags are the strings "1" and "0", not JSON booleans, and `running` goes out as "lock". Without
// tables the key stays, with an empty array.
std::string gameList(const std::vector<TableEntry>& tables) {
    json::array a;
    for (const auto& t : tables) {
        a.push_back(json::object{{"canak", text(t.pot)},
                                 {"gameId", text(t.id)},
                                 {"ucret", text(t.stake)},
                                 {"name", t.name},
                                 {"kisi", std::to_string(t.players)},
                                 {"seri", t.fast ? "1" : "0"},
                                 {"gostergeli", t.indicator ? "1" : "0"},
                                 {"lock", t.running ? "1" : "0"},
                                 {"dual", t.dual ? "1" : "0"}});
    }
    return send({{"gamelist", a}});
}

// Uses the keys and string forms of a gameList row, so a change to one of these fields belongs in
// both places.
std::string joined(const TableEntry& t) {
    return send({{"com", "jg"},
                 {"gameId", text(t.id)},
                 {"ucret", text(t.stake)},
                 {"seri", t.fast ? "1" : "0"},
                 {"gostergeli", t.indicator ? "1" : "0"},
                 {"dual", t.dual ? "1" : "0"}});
}

// A turn of 0 means that nobody is to move, and "x" is then left out; turn 2 adds "x":{"t":2}.
std::string players(const std::vector<SeatEntry>& seated, int turn) {
    json::array a;
    for (const auto& s : seated) {
        a.push_back(json::object{{"p", s.seat},
                                 {"name", s.name},
                                 {"score", text(s.chips)},
                                 {"uid", std::to_string(s.uid)},
                                 {"pid", text(s.pid)},
                                 {"m", "0"}});
    }
    json::object o{{"oyuncu", a}};
    if (turn != 0) o["x"] = json::object{{"t", turn}};
    return send(o);
}

std::string spectators(const std::vector<SpectatorEntry>& watching) {
    json::array a;
    for (const auto& s : watching) {
        a.push_back(json::object{{"name", s.name},
                                 {"uid", std::to_string(s.uid)},
                                 {"pid", text(s.pid)},
                                 {"score", text(s.chips)}});
    }
    return send({{"izleyici", a}});
}

// The stake and pot keys here have no leading "f"; snapshot has its own prefixed set, so the two
// frames can be told apart by their keys.
std::string handStart(TileId indicator, int64_t stake, int64_t pot) {
    return send({{"gosterge", indicator}, {"ucret", text(stake)}, {"canak", text(pot)}});
}

// The pile size is a string, while the turn is a number under the same "t" that turn and discarded
// use.
std::string snapshot(TileId indicator, int64_t stake, int64_t pot, size_t pile, int turn) {
    return send({{"fgosterge", indicator},
                 {"fucret", text(stake)},
                 {"fcanak", text(pot)},
                 {"ftilen", std::to_string(pile)},
                 {"t", turn}});
}

std::string rack(const std::vector<TileId>& tiles) {
    return send({{"hand", ids(tiles)}});
}

// Same content as rack; the key alone tells the two apart.
std::string rehand(const std::vector<TileId>& tiles) {
    return send({{"rehand", ids(tiles)}});
}

std::string turn(int seat) {
    return send({{"t", seat}});
}

// Names the drawn tile, so it is meant for the drawer; the other seats get otherDraw.
std::string ownDraw(TileId tile, int seat) {
    return send({{"pull", tile}, {"f", seat}});
}

// The string "-1" stands where ownDraw has the tile number, so the frame tells who drew but not
// what.
std::string otherDraw(int seat) {
    return send({{"pull", "-1"}, {"f", seat}});
}

// Read by position, seat before tile: seat 3 taking tile 17 gives {"nget":[3,17]}.
std::string taken(int seat, TileId tile) {
    return send({{"nget", json::array{seat, tile}}});
}

// "f" is the seat that discarded and "t" the seat to move next, so no separate turn frame is
// needed to name it.
std::string discarded(TileId tile, int from, int next) {
    return send({{"tile", tile}, {"f", from}, {"t", next}});
}

// Here "-1" is a "com" code, unrelated to the "-1" that hides a tile in otherDraw.
std::string autoDiscard(TileId tile) {
    return send({{"com", "-1"}, {"comp", tile}});
}

// One object inside an array. The pot is written as passed in; nothing is added or taken off here.
std::string indicatorBonus(const std::string& name, int64_t amount, int64_t pot, int seat) {
    return send({{"doGosterge",
                  json::array{json::object{
                      {"name", name}, {"k", text(amount)}, {"canak", text(pot)}, {"s", seat}}}}});
}

std::string goingPairs(const std::string& name, int seat) {
    return send({{"cg", json::array{json::value(name), seat}}});
}

// The same "cg" pair as goingPairs, name before seat; "com" is what sets it apart.
std::string alreadyPairs(const std::string& name, int seat) {
    return send({{"com", "cgx"}, {"cg", json::array{json::value(name), seat}}});
}

// The amount comes first and the name second. Both are strings, so swapping them would still give
// a well-formed frame.
std::string pairsWin(int64_t amount, const std::string& name) {
    return send({{"ciftw", json::array{json::value(text(amount)), json::value(name)}}});
}

// Groups stay separate as nested arrays, and a finishing tile of 0 means none, which leaves "b"
// empty. Groups {1,2,3} and {4,5,6} with tile 7 at seat 2 give
// {"mini":[[1,2,3],[4,5,6]],"b":[7],"p":2}.
std::string shownHand(const std::vector<std::vector<TileId>>& groups, TileId finishing, int seat) {
    json::array a;
    for (const auto& g : groups) a.push_back(ids(g));
    json::array b;
    if (finishing != 0) b.emplace_back(finishing);
    return send({{"mini", a}, {"b", b}, {"p", seat}});
}

// ownChips sends the same key and row shape with an empty "p", so a change to the row concerns
// both.
std::string scores(const std::vector<ScoreEntry>& entries) {
    json::array a;
    for (const auto& e : entries) {
        a.push_back(json::object{{"p", e.seat}, {"score", text(e.chips)}, {"pid", text(e.pid)}});
    }
    return send({{"score", a}});
}

// The line goes out as given: nothing here cuts or filters it, so a caller has to run tidyLine or
// the like beforehand.
std::string chat(int seat, const std::string& name, const std::string& line) {
    return send({{"chat", json::array{json::object{{"p", seat}, {"name", name}, {"msg", line}}}}});
}

// Sent under the key snapshot uses for the pot, not the "canak" of handStart.
std::string pot(int64_t amount) {
    return send({{"fcanak", text(amount)}});
}

std::string rank(int64_t place) {
    return send({{"rank", text(place)}});
}

// The account id is "playerid" here, "sid" in inviteCandidates, "id" in friendRequest and "pid" in
// loginReply; the names are not interchangeable.
std::string friends(const std::vector<Account>& list) {
    json::array a;
    for (const auto& f : list) {
        a.push_back(json::object{{"name", f.name},
                                 {"uid", std::to_string(f.uid())},
                                 {"playerid", text(f.id)},
                                 {"score", text(f.chips)}});
    }
    return send({{"friends", a}});
}

std::string friendOnline(int64_t pid) {
    return send({{"on", text(pid)}});
}

std::string friendOffline(int64_t pid) {
    return send({{"off", text(pid)}});
}

std::string friendRemoved(int64_t pid) {
    return send({{"delf", text(pid)}});
}

// `roomIndex` is written unshifted, so the caller subtracts: room 3 goes out as "2".
std::string friendAtTable(int64_t pid, const TableEntry& t, int roomIndex) {
    return send({{"ijg", json::array{json::object{{"gameId", text(t.id)},
                                                  {"playerid", text(pid)},
                                                  {"u", text(t.stake)},
                                                  {"r", std::to_string(roomIndex)},
                                                  {"s", t.fast ? "1" : "0"},
                                                  {"g", t.indicator ? "1" : "0"},
                                                  {"d", t.dual ? "1" : "0"}}}}});
}

std::string friendLeftTable(int64_t pid) {
    return send({{"ilg", text(pid)}});
}

std::string friendChips(int64_t pid, int64_t chips) {
    return send({{"fscore", json::array{json::value(text(pid)), json::value(text(chips))}}});
}

std::string friendRequest(const Account& asker) {
    return send({{"freq", json::array{json::object{{"uid", std::to_string(asker.uid())},
                                                   {"id", text(asker.id)},
                                                   {"name", asker.name}}}}});
}

std::string requestAccepted(const std::string& name) {
    return send({{"freq2", name}});
}

// The mark is "1" or an empty string, unlike the "1" and "0" of the table flags.
std::string friendChat(const std::string& line, int64_t pid, bool own) {
    return send({{"fc", json::array{json::value(line), json::value(text(pid)),
                                    json::value(own ? "1" : "")}}});
}

// Has the short table keys of friendAtTable but no room, and names the inviter by user id and
// name.
std::string invitation(const TableEntry& t, const Account& inviter) {
    return send({{"dav", json::array{json::object{{"gameId", text(t.id)},
                                                  {"uid", std::to_string(inviter.uid())},
                                                  {"u", text(t.stake)},
                                                  {"s", t.fast ? "1" : "0"},
                                                  {"g", t.indicator ? "1" : "0"},
                                                  {"d", t.dual ? "1" : "0"},
                                                  {"n", inviter.name}}}}});
}

std::string inviteCandidates(const std::vector<Account>& candidates) {
    json::array a;
    for (const auto& c : candidates) {
        a.push_back(json::object{{"name", c.name},
                                 {"score", text(c.chips)},
                                 {"sid", text(c.id)},
                                 {"uid", std::to_string(c.uid())}});
    }
    return send({{"davlist", a}});
}

std::string tablePlaces(const std::vector<PlaceEntry>& places) {
    json::array a;
    for (const auto& p : places) {
        // A free seat still gets a row, with blank strings, so later rows keep their position: a
        // person at index 2 stays at index 2 when index 1 is free. The name alone decides; the
        // other fields of a nameless entry are ignored.
        if (p.name.empty()) {
            a.push_back(json::object{{"name", ""}, {"uid", ""}, {"pid", ""}, {"score", ""}});
            continue;
        }
        a.push_back(json::object{{"name", p.name},
                                 {"uid", std::to_string(p.uid)},
                                 {"pid", text(p.pid)},
                                 {"score", text(p.chips)}});
    }
    return send({{"goz", a}});
}

// Won and lost are numbers while the two maxima are strings. The standing and the last-seen text
// sit beside "ps", not inside it, and the dot belongs to the key "sv.".
std::string stats(const StatsEntry& e) {
    return send({{"ps", json::object{{"win", e.won},
                                     {"lost", e.lost},
                                     {"maxwin", text(e.maxWin)},
                                     {"maxchip", text(e.maxChips)},
                                     {"id", text(e.pid)}}},
                 {"sv.", e.standing},
                 {"lastseen", e.lastSeen}});
}

// `banType` is written unchecked, so the "none" value -1 would go out as "-1"; playerReport turns
// it into an empty string instead.
std::string sanctionNotice(int banType, int64_t at) {
    return send({{"bantype", std::to_string(banType)}, {"bandate", turkeyTime(at)}});
}

std::string staffFigures(const StaffFigures& f) {
    return send({{"admin", json::array{json::object{{"face", text(f.socialOnline)},
                                                    {"dev", text(f.deviceOnline)},
                                                    {"rep", text(f.waitingComplaints)},
                                                    {"info", f.info}}}}});
}

// Writes all the accounts it is handed, in their order; the number in the key is not enforced
// here, so the caller limits the list.
std::string lastLogins(const std::vector<Account>& players) {
    json::array a;
    for (const auto& p : players) {
        a.push_back(json::object{{"name", p.name},
                                 {"uid", std::to_string(p.uid())},
                                 {"playerid", text(p.id)},
                                 {"score", text(p.chips)}});
    }
    return send({{"last10", a}});
}

// "source" is the player who complained and "target" the one complained about.
std::string complaints(const std::vector<Complaint>& list) {
    json::array a;
    for (const auto& c : list) {
        a.push_back(json::object{{"created", turkeyTime(c.at)},
                                 {"source", text(c.reporter)},
                                 {"target", text(c.reported)},
                                 {"mtext", c.text}});
    }
    return send({{"sikayetler", a}});
}

std::string purchases() {
    return send({{"last10buy", json::array{}}});
}

// Unlike in stats, won and lost are strings here.
std::string playerReport(const PlayerReport& r) {
    // A last-seen time of 0 or less becomes the text "null", not a JSON null. Both ban fields
    // depend on `banType`: below 0 they are empty strings and `banUntil` is ignored, while kind 0
    // is a real sanction and is shown.
    json::object record{{"name", r.name},
                        {"uid", std::to_string(r.uid)},
                        {"score", text(r.chips)},
                        {"stats", json::object{{"win", text(r.won)},
                                               {"lost", text(r.lost)},
                                               {"left", text(r.left)},
                                               {"maxchip", text(r.maxChips)},
                                               {"maxwin", text(r.maxWin)}}},
                        {"registered", turkeyTime(r.registered)},
                        {"lastseen", r.lastSeen > 0 ? turkeyTime(r.lastSeen) : "null"},
                        {"dailyonline", text(r.onlineToday)},
                        {"totalonline", text(r.onlineTotal)},
                        // The client reads "False" as "took it today".
                        {"coupon", r.bonusTaken ? "False" : "True"},
                        {"bandate", r.banType >= 0 ? turkeyTime(r.banUntil) : ""},
                        {"bantype", r.banType >= 0 ? std::to_string(r.banType) : ""}};
    return send({{"userq", json::array{record}}});
}

std::string sameAccounts(const std::vector<Account>& accounts) {
    json::array a;
    for (const auto& p : accounts)
        a.push_back(json::object{{"playerid", text(p.id)}, {"name", p.name}});
    return send({{"userdip", a}});
}

std::string friendsOfPlayer(const std::vector<int64_t>& friendIds) {
    json::array a;
    for (int64_t id : friendIds) a.push_back(json::object{{"target", text(id)}});
    return send({{"userfc", a}});
}

// Offer and credit share the code "bns"; the key decides. "total" announces an amount and "amount"
// reports it as credited, so mixing them up would tell the player the wrong thing.
std::string bonusOffer(int64_t amount) {
    return send({{"com", "bns"}, {"total", text(amount)}});
}

std::string bonusCredited(int64_t amount) {
    return send({{"com", "bns"}, {"amount", text(amount)}});
}

// The same split as for the daily bonus, under the code "ik": "total" offers and "amount" credits.
std::string advertOffer(int64_t amount) {
    return send({{"com", "ik"}, {"total", text(amount)}});
}

std::string advertCredited(int64_t amount) {
    return send({{"com", "ik"}, {"amount", text(amount)}});
}

std::string ownChips(int64_t pid, int64_t chips) {
    return send({{"score", json::array{json::object{
                               {"p", ""}, {"score", text(chips)}, {"pid", text(pid)}}}}});
}

// "gf" is a string because it holds either a seat or a name, while "gt" is a plain seat number.
std::string gift(int64_t gift, const std::string& from, int to) {
    return send({{"gift", text(gift)}, {"gf", from}, {"gt", to}});
}

namespace {

// A leaderboard row, with its figure under `figureKey` (none on the all-time board). A row
// without a player (no winner last week) has user id 0, which shows the default picture, and no
// player id, so a click on it opens nothing.
json::object rankRow(const RankEntry& e, const char* figureKey) {
    json::object row{{"name", e.name},
                     {"uid", e.name.empty() ? "0" : std::to_string(e.uid)},
                     {"playerid", e.name.empty() ? "" : text(e.pid)},
                     {"score", text(e.chips)}};
    // Added last, as a string: a figure of 500 under "weeklystart" appends "weeklystart":"500". A
    // null key skips it.
    if (figureKey) row[figureKey] = text(e.figure);
    return row;
}

// Nothing is sorted and no place number is written, so the caller's order is the ranking.
json::array rankRows(const std::vector<RankEntry>& best, const char* figureKey) {
    json::array a;
    for (const auto& e : best) a.push_back(rankRow(e, figureKey));
    return a;
}

}  // namespace

std::string leaders(const std::vector<RankEntry>& best) {
    return send({{"leaders", rankRows(best, nullptr)}});
}

// "weekly" is an array, but "lastweek" is a single row object, present even when nobody won.
std::string weekly(const std::vector<RankEntry>& best, const RankEntry& lastWeek) {
    return send({{"weekly", rankRows(best, "weeklystart")},
                 {"lastweek", rankRow(lastWeek, "weeklystart")}});
}

std::string experience(const std::vector<RankEntry>& best) {
    return send({{"tecrube", rankRows(best, "total")}});
}

}  // namespace okey::server::wire
