#pragma once

#include <memory>

#include "server/metrics/status_server.h"

namespace okey::server {

class Bus;
class Database;
class Hub;
struct Options;

// The node's status port when the options ask for one (else nothing): /metrics with the hub's
// figures beside the counted ones, /health ready once the store and the bus answer. Prints the
// line "status on http://ADDRESS:PORT" once it listens.
std::unique_ptr<StatusServer> startNodeStatus(const Options& options, Hub& hub, Database& db,
                                              Bus& bus);

}  // namespace okey::server
