/*
 * Drives one real client process in headless automation mode, so that a test can act as a player.
 * Each action becomes a text line sent through command(), and each observation is a "dump" of a
 * scene node whose JSON reply is read by node() and the helpers built on it. Actions take effect
 * in later frames, so the multi-step methods act and then poll with waitUntil() until the screen
 * shows the result. logInAsGuest() must come before the seat methods, because ownSeat() finds the
 * player by the name it stores.
 */
#include "tests/app/table_client.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "tests/e2e/server_process.h"

namespace okey::testing {

namespace json = boost::json;

namespace {

constexpr size_t kCommandsKept = 40;
// Local y of the two tile rows. rack() accepts a tile up to 10 units from either: y 65 is 6.5 from
// the top row and counts, y 0 is 71.5 and 45.5 away and does not.
constexpr double kTopRow = 71.5;
constexpr double kBottomRow = -45.5;

}  // namespace

// Port 0 means the server's own port; another value sends the client through something in between,
// such as a delaying relay. The server is kept by pointer and must outlive this object, since
// waitUntil() asks it whether it still runs.
TableClient::TableClient(const e2e::ServerProcess& server, const std::string& who,
                         std::uint16_t port)
    : m_who(who),
      m_server(&server),
      m_settingsDir(freshTempDir("okey_client_" + who)),
      m_logFile(m_settingsDir + ".log") {
    std::filesystem::remove(m_logFile);
    m_args = {"--headless",     "--automation",
              "--host",         "localhost",
              "--port",         std::to_string(port != 0 ? port : server.port()),
              "--ca-file",      server.caFile().string(),
              "--settings-dir", m_settingsDir};
    m_process = std::make_unique<ClientProcess>(m_args, std::vector<std::string>{}, m_logFile);
}

// Starts again with the same arguments, and so the same settings directory. The kill comes first
// because the new process is created before the assignment destroys the old object. The cached
// seat is dropped, as the new client has yet to sit down.
void TableClient::restart() {
    m_process->kill();
    m_seat = 0;
    m_process = std::make_unique<ClientProcess>(m_args, std::vector<std::string>{}, m_logFile);
}

// The exit code is checked before HasFailure(), so an unclean quit also prints the commands and
// the log. The files go last, once the log has been read.
TableClient::~TableClient() {
    m_process->send("quit");
    m_process->closeInput();
    if (m_process->wait() != 0) ADD_FAILURE() << m_who << ": the client did not quit cleanly";
    if (::testing::Test::HasFailure()) {
        std::cerr << "---- client " << m_who << ": last commands ----\n";
        for (const auto& [line, times] : m_sent)
            std::cerr << "  " << line
                      << (times > 1 ? "  (" + std::to_string(times) + " times)" : "") << "\n";
        std::cerr << "---- client " << m_who << ": log ----\n" << log() << "---- end ----\n";
    }
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_settingsDir, ec);
    std::filesystem::remove(m_logFile, ec);
}

std::string TableClient::log() const {
    std::ifstream in(m_logFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The reply is an object in every case: a missing or malformed answer becomes one with an "error"
// key, so callers just look for the key they need, such as "hit" or "node".
json::object TableClient::command(const std::string& line, double seconds) {
    // A poll repeats one dump many times: the log keeps it once, with a count.
    if (!m_sent.empty() && m_sent.back().first == line) {
        ++m_sent.back().second;
    } else {
        if (m_sent.size() >= kCommandsKept) m_sent.erase(m_sent.begin());
        m_sent.emplace_back(line, 1);
    }
    const std::string answer = m_process->command(line, seconds);
    // Appending the answer changes the stored line, so a repeated click gets an entry of its own;
    // only consecutive equal dumps are merged into a count.
    if (!line.starts_with("dump")) m_sent.back().first += "  ->  " + answer.substr(0, 300);
    boost::system::error_code ec;
    json::value parsed = json::parse(answer, ec);
    if (ec || !parsed.is_object()) {
        json::object failed;
        failed["error"] = answer.empty() ? "no answer from the client" : "not JSON: " + answer;
        return failed;
    }
    return std::move(parsed.as_object());
}

// An error reply also gives nullopt, so a client that died looks like an absent node here;
// waitUntil() tells the two apart.
std::optional<json::object> TableClient::node(const std::string& path) {
    json::object reply = command("dump " + path);
    auto* n = reply.if_contains("node");
    if (!n || !n->is_object()) return std::nullopt;
    return std::move(n->as_object());
}

bool TableClient::shown(const std::string& path) {
    auto n = node(path);
    return n && isShown(*n);
}

// Looks at least once, even with zero seconds. A failure is recorded without ending the test, so a
// caller that cannot go on must assert the result.
bool TableClient::waitUntil(const std::string& what, const std::function<bool()>& ready,
                            double seconds) {
    // Each look is a dump, answered in the client's next frame: that paces the polling, and the
    // short sleep only keeps a client that went away from spinning.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        if (ready()) return true;
        if (!m_process->running()) {
            ADD_FAILURE() << m_who << ": the client ended (exit code " << m_process->exitCode()
                          << ") while waiting for " << what;
            return false;
        }
        if (!m_server->running()) {
            ADD_FAILURE() << m_who << ": the server ended while waiting for " << what;
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << m_who << ": gave up waiting " << seconds << " s for " << what;
    return false;
}

// True means the click hit something, not that its effect is visible yet; wait for that
// separately.
bool TableClient::click(const std::string& path) {
    json::object reply = command("click " + path);
    const auto* hit = reply.if_contains("hit");
    if (!hit || !hit->is_string()) {
        ADD_FAILURE() << m_who << ": click " << path << ": " << json::serialize(reply);
        return false;
    }
    return true;
}

// Both paths share one line and may contain spaces, as in "Put (2)", hence the quotes. No failure
// is recorded here; the caller judges the reply.
json::object TableClient::drag(const std::string& from, const std::string& to) {
    auto quoted = [](const std::string& p) { return "\"" + p + "\""; };
    return command("drag " + quoted(from) + " " + quoted(to));
}

std::string TableClient::logInAsGuest() {
    if (!waitUntil("the guest login button", [&] { return shown("GuestLoginButton"); })) return {};
    click("GuestLoginButton");
    std::string name;
    waitUntil("the lobby with the profile's name", [&] {
        auto profile = node("LOBBYSCREEN/ProfileObject");
        if (!profile || !isShown(*profile)) return false;
        const auto* label = findNamed(*profile, "Name");
        name = label ? textOf(*label) : "";
        return !name.empty();
    });
    // The lobby takes the room and its stakes as it fades in; a table opened before that is
    // asked for with a stake the player cannot pay.
    waitUntil("the lobby fully shown", [&] {
        auto lobby = node("LOBBYSCREEN");
        return lobby && lobby->at("alpha").to_number<double>() > 0.99;
    });
    m_name = name;
    return name;
}

// The click leads either straight to the lobby or to a question; the question is answered only
// once its panel has faded in.
bool TableClient::leaveTable() {
    if (!click("LeaveButton")) return false;
    bool asked = false;
    waitUntil("the lobby or the leave question", [&] {
        auto panel = node("leaveAskPanel");
        asked = panel && isShown(*panel) && panel->at("alpha").to_number<double>() > 0.99;
        return asked || shown("LOBBYSCREEN");
    });
    if (asked) click("leaveAskPanel/YesButton");
    return waitUntil("the lobby", [&] { return shown("LOBBYSCREEN"); });
}

void TableClient::openTable() {
    waitUntil("the create button", [&] { return shown("CreateGameButton"); });
    click("CreateGameButton");
    waitUntil("the create panel", [&] {
        auto panel = node("CreatePanel");
        return panel && isShown(*panel) && panel->at("alpha").to_number<double>() > 0.99;
    });
    click("CreatePanel/CreateButton");
    waitUntil("the table", [&] { return shown("VIREL"); });
}

bool TableClient::watchListedTable() {
    waitUntil("a table in the lobby's list", [&] { return shown("PreList (0)"); });
    click("PreList (0)");
    return waitUntil("the table", [&] { return shown("VIREL"); });
}

bool TableClient::sitOnAFreeSeat() {
    // Watching, a free seat shows its sit button; another may take it first, and then the
    // button goes as his name shows there.
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (int seat = 1; seat <= 4; ++seat) {
            const std::string sit = "Player (" + std::to_string(seat) + ")/EmptySeat";
            if (!shown(sit)) continue;
            click(sit);
            // The wait also ends when the button vanishes; if the own seat is still 0 then, the
            // search moves on to the next seat.
            if (!waitUntil("the seat taken", [&] { return ownSeat() != 0 || !shown(sit); }))
                return false;
            if (ownSeat() != 0) return true;
        }
    }
    return false;
}

// Returns 0 when the name is on no occupied seat, leaving the cached m_seat as it was.
int TableClient::ownSeat() {
    auto seats = node("playersObjArr");
    if (!seats || m_name.empty()) return 0;
    for (const auto& child : childrenOf(*seats)) {
        const auto& view = child.as_object();
        const auto* occupied = findNamed(view, "Occupied");
        const auto* label = findNamed(view, "NameText");
        if (!occupied || !isShown(*occupied) || !label) continue;
        // A long name is cut and ends in ".".
        std::string shown = textOf(*label);
        if (shown.ends_with(".")) shown.pop_back();
        // An empty label must be skipped, since an empty string is a prefix of every name. A label
        // cut to "Mehm." is compared as "Mehm".
        if (shown.empty() || !m_name.starts_with(shown)) continue;
        const std::string name(view.at("name").as_string());  // "Player (n)"
        // "Player (" is eight characters, so for "Player (3)" the parse starts at "3" and stops at
        // the bracket.
        m_seat = name.size() > 8 ? std::atoi(name.c_str() + 8) : 0;
        return m_seat;
    }
    return 0;
}

std::vector<RackTile> TableClient::rack() {
    std::vector<RackTile> tiles;
    auto rackNode = node("istakaObj");
    if (!rackNode) return tiles;
    for (const auto& child : childrenOf(*rackNode)) {
        const auto& tile = child.as_object();
        const std::string name(tile.at("name").as_string());
        if (!name.starts_with("Tile(") || !isShown(tile)) continue;
        RackTile t;
        t.name = name;
        // The id follows the five characters of "Tile(": "Tile(26)" gives 26.
        t.id = std::atoi(name.c_str() + 5);
        std::tie(t.x, t.y) = positionOf(tile, "local");
        // Only tiles in a row band are on the rack; others' discards pass through this node.
        if (t.id <= 0 || (std::abs(t.y - kTopRow) > 10 && std::abs(t.y - kBottomRow) > 10))
            continue;
        // Read by position: the first child's visibility tells whether the face shows, the second
        // holds the number.
        const auto& parts = childrenOf(tile);
        if (parts.size() >= 2) {
            t.faceShown = isShown(parts[0].as_object());
            t.number = textOf(parts[1].as_object());
        }
        tiles.push_back(t);
    }
    return tiles;
}

// Gives 0 while no seat shows a turn ring.
int TableClient::turnSeat() {
    auto seats = node("playersObjArr");
    if (!seats) return 0;
    for (const auto& child : childrenOf(*seats)) {
        const auto& view = child.as_object();
        const auto* ring = findNamed(view, "TurnRing");
        if (!ring || !isShown(*ring)) continue;
        const std::string name(view.at("name").as_string());
        return name.size() > 8 ? std::atoi(name.c_str() + 8) : 0;
    }
    return 0;
}

bool TableClient::myTurn() {
    // A player keeps his seat for the whole test: one look at the seats is enough.
    const int seat = m_seat != 0 ? m_seat : ownSeat();
    return seat != 0 && shown("Player (" + std::to_string(seat) + ")/Occupied/TurnRing");
}

// Looks the seat up afresh, not from the cache; the text is empty when the player is not seated.
std::string TableClient::ownChips() {
    const int seat = ownSeat();
    if (seat == 0) return {};
    auto chips = node("Player (" + std::to_string(seat) + ")/Occupied/ChipText");
    return chips ? textOf(*chips) : std::string();
}

}  // namespace okey::testing
