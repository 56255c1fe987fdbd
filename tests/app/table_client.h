#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/app/client_process.h"
#include "tests/app/node_dump.h"
#include "tests/e2e/patience.h"

namespace okey::e2e {
class ServerProcess;
}

namespace okey::testing {

// A tile on the own rack as the screen shows it.
struct RackTile {
    int id = 0;
    std::string name;  // "Tile(id)"
    double x = 0;      // local, in the rack's units
    double y = 0;
    std::string number;  // the painted number; the okey shows none
    bool faceShown = true;
};

// One headless client driven through its automation channel, as a person would play it: every
// move is a click or a drag through the event system. Its own log (stderr) and the commands sent
// are printed when the test has failed by the time it goes; it is killed if it does not quit.
class TableClient {
  public:
    // `who` names the player and its settings folder, where a device identifier of its own (so a
    // guest account of its own) is made at the start.
    // `port`, when not 0, is where the client connects instead of the server's own port (a relay
    // in front of it).
    TableClient(const e2e::ServerProcess& server, const std::string& who, std::uint16_t port = 0);
    ~TableClient();
    TableClient(const TableClient&) = delete;
    TableClient& operator=(const TableClient&) = delete;

    const std::string& who() const { return m_who; }

    // Kills the client at once, as a crash or a pulled plug would, and starts it again with
    // the same settings folder (so the same guest account).
    void restart();

    // One command; its answer, or an object with "error" when none came in `seconds` or the
    // client has gone.
    boost::json::object command(const std::string& line, double seconds = e2e::kPatienceSeconds);
    // The dump of the node at `path`; nullopt when there is no such node.
    std::optional<boost::json::object> node(const std::string& path);
    bool shown(const std::string& path);
    // Asks `ready` again and again until it holds; false, with a failure naming `what`, when
    // the client or the server has ended first, or after `seconds`.
    bool waitUntil(const std::string& what, const std::function<bool()>& ready,
                   double seconds = e2e::kPatienceSeconds);

    // Clicks "path" and checks the event system hit it (or something inside it).
    bool click(const std::string& path);
    // A drag through the event system from the node at `from` to the node at `to`.
    boost::json::object drag(const std::string& from, const std::string& to);

    // From the login screen to the lobby with a guest account; its profile name.
    std::string logInAsGuest();
    // Opens a table from the lobby with the create panel's defaults, and waits for the table.
    void openTable();
    // Joins the first table of the lobby's list as a spectator; true once the table shows.
    bool watchListedTable();
    // Takes a free seat at the table being watched; true when seated.
    bool sitOnAFreeSeat();
    // Back to the lobby: out of a running hand at once, in one after saying yes to the question.
    bool leaveTable();

    // The own seat: the seat view that shows the own name (0 while watching or not at a table).
    int ownSeat();
    std::vector<RackTile> rack();
    bool myTurn();
    // The seat whose turn ring shows on this screen; 0 when none does.
    int turnSeat();
    // Chips on the own seat view.
    std::string ownChips();
    std::string log() const;

  private:
    std::string m_who;
    const e2e::ServerProcess* m_server;
    std::string m_name;  // the profile's name, once logged in
    int m_seat = 0;      // the own seat, once seen
    std::string m_settingsDir;
    std::string m_logFile;
    std::vector<std::pair<std::string, int>> m_sent;  // the last commands, for a failure report
    std::vector<std::string> m_args;
    std::unique_ptr<ClientProcess> m_process;
};

}  // namespace okey::testing
