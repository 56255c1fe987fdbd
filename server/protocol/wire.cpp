#include "server/protocol/wire.h"

#include <boost/json.hpp>

#include "server/store/database.h"

namespace okey::server::wire {
namespace {

namespace json = boost::json;

std::string text(int64_t n) {
    return std::to_string(n);
}

std::string send(const json::object& o) {
    return json::serialize(o);
}

json::array ids(const std::vector<TileId>& tiles) {
    json::array a;
    for (TileId t : tiles) a.emplace_back(t);
    return a;
}

}  // namespace

std::string com(const char* code) {
    return send({{"com", code}});
}

std::string toast(const std::string& t) {
    return send({{"toast", t}});
}

std::string online(int64_t count) {
    return send({{"io", count}});
}

std::string roomCounts(const std::array<int64_t, 6>& counts) {
    json::array a;
    for (auto c : counts) a.emplace_back(c);
    return send({{"ioo", a}});
}

std::string loginReply(const Account& account) {
    return send({{"name", account.name},
                 {"score", text(account.chips)},
                 {"uid", std::to_string(account.uid())},
                 {"pid", text(account.id)}});
}

std::string nameSaved(const std::string& name) {
    return send({{"com", "ncs"}, {"comn", name}});
}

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

std::string joined(const TableEntry& t) {
    return send({{"com", "jg"},
                 {"gameId", text(t.id)},
                 {"ucret", text(t.stake)},
                 {"seri", t.fast ? "1" : "0"},
                 {"gostergeli", t.indicator ? "1" : "0"},
                 {"dual", t.dual ? "1" : "0"}});
}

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

std::string handStart(TileId indicator, int64_t stake, int64_t pot) {
    return send({{"gosterge", indicator}, {"ucret", text(stake)}, {"canak", text(pot)}});
}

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

std::string rehand(const std::vector<TileId>& tiles) {
    return send({{"rehand", ids(tiles)}});
}

std::string turn(int seat) {
    return send({{"t", seat}});
}

std::string ownDraw(TileId tile, int seat) {
    return send({{"pull", tile}, {"f", seat}});
}

std::string otherDraw(int seat) {
    return send({{"pull", "-1"}, {"f", seat}});
}

std::string taken(int seat, TileId tile) {
    return send({{"nget", json::array{seat, tile}}});
}

std::string discarded(TileId tile, int from, int next) {
    return send({{"tile", tile}, {"f", from}, {"t", next}});
}

std::string autoDiscard(TileId tile) {
    return send({{"com", "-1"}, {"comp", tile}});
}

std::string indicatorBonus(const std::string& name, int64_t amount, int64_t pot, int seat) {
    return send({{"doGosterge",
                  json::array{json::object{
                      {"name", name}, {"k", text(amount)}, {"canak", text(pot)}, {"s", seat}}}}});
}

std::string goingPairs(const std::string& name, int seat) {
    return send({{"cg", json::array{json::value(name), seat}}});
}

std::string alreadyPairs(const std::string& name, int seat) {
    return send({{"com", "cgx"}, {"cg", json::array{json::value(name), seat}}});
}

std::string pairsWin(int64_t amount, const std::string& name) {
    return send({{"ciftw", json::array{json::value(text(amount)), json::value(name)}}});
}

std::string shownHand(const std::vector<std::vector<TileId>>& groups, TileId finishing, int seat) {
    json::array a;
    for (const auto& g : groups) a.push_back(ids(g));
    json::array b;
    if (finishing != 0) b.emplace_back(finishing);
    return send({{"mini", a}, {"b", b}, {"p", seat}});
}

std::string scores(const std::vector<ScoreEntry>& entries) {
    json::array a;
    for (const auto& e : entries) {
        a.push_back(json::object{{"p", e.seat}, {"score", text(e.chips)}, {"pid", text(e.pid)}});
    }
    return send({{"score", a}});
}

std::string chat(int seat, const std::string& name, const std::string& line) {
    return send({{"chat", json::array{json::object{{"p", seat}, {"name", name}, {"msg", line}}}}});
}

std::string pot(int64_t amount) {
    return send({{"fcanak", text(amount)}});
}

std::string rank(int64_t place) {
    return send({{"rank", text(place)}});
}

}  // namespace okey::server::wire
