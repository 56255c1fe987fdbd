/*
 * Hooks the hub's figures into the process-wide metrics registry, then opens the status port if
 * the options name one. The gauges hold no numbers: each keeps a function that asks the hub at the
 * moment it is read. The probes likewise hold references to the store and the bus, so hub, store
 * and bus must outlive the returned server.
 */
#include "server/metrics/node_status.h"

#include <boost/asio/ip/address.hpp>
#include <iostream>

#include "server/cluster/bus.h"
#include "server/config/options.h"
#include "server/lobby/hub.h"
#include "server/metrics/server_metrics.h"
#include "server/store/database.h"

namespace okey::server {

std::unique_ptr<StatusServer> startNodeStatus(const Options& options, Hub& hub, Database& db,
                                              Bus& bus) {
    auto& metrics = serverMetrics().registry;
    // The member pointer is copied into the inner function while the hub is held by reference, so
    // one helper makes all four gauges.
    const auto figure = [&hub](int64_t Hub::Figures::*field) {
        return [&hub, field] { return static_cast<double>(hub.figures().*field); };
    };
    metrics.gauge("okey_connections", "Open game connections.", figure(&Hub::Figures::connections));
    metrics.gauge("okey_players_logged_in", "Players logged in.", figure(&Hub::Figures::loggedIn));
    metrics.gauge("okey_players_seated", "Players seated at a table (held seats too).",
                  figure(&Hub::Figures::seated));
    metrics.gauge("okey_tables", "Open tables.", figure(&Hub::Figures::tables));
    if (!options.statusPortGiven) return nullptr;

    boost::system::error_code ec;
    // This only parses a numeric address and resolves no names, so "localhost" ends in the
    // UsageError.
    const auto address = boost::asio::ip::make_address(options.statusBind, ec);
    if (ec) throw UsageError("--status-bind: '" + options.statusBind + "' is not an address");
    std::vector<ReadinessProbe> probes;
    // Any read does: it answers only when the store does.
    probes.push_back({"store", [&db] {
                          db.account(0);
                          return true;
                      }});
    probes.push_back({"bus", [&bus] { return bus.ready(); }});
    auto status = std::make_unique<StatusServer>(
        boost::asio::ip::tcp::endpoint(address, options.statusPort), metrics, std::move(probes));
    // The port is read back from the server, so that a configured port 0 prints the one the system
    // picked; endl flushes the line at once.
    std::cout << "status on http://" << options.statusBind << ":" << status->port()
              << " (/health, /metrics)" << std::endl;
    return status;
}

}  // namespace okey::server
