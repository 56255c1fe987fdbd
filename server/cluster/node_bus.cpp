/*
 * Picks the bus by whether a cluster address is set; a node id below 1 becomes 1 in-process, while
 * the Redis bus refuses it.
 */
#include "server/cluster/node_bus.h"

#include "server/cluster/local_bus.h"
#include "server/cluster/redis_bus.h"
#include "server/config/options.h"

namespace okey::server {

std::unique_ptr<Bus> makeBus(const Options& options) {
    if (options.clusterUrl.empty()) return std::make_unique<LocalBus>(std::max(1, options.nodeId));
    RedisBus::Settings settings;
    settings.url = options.clusterUrl;
    settings.node = options.nodeId;
    return std::make_unique<RedisBus>(settings);
}

}  // namespace okey::server
