#pragma once

#include <memory>

#include "server/cluster/bus.h"

namespace okey::server {

struct Options;

// The in-process bus for a node alone, the Redis one for a node of a cluster (--cluster).
// Throws BusSettingError naming the setting that is wrong.
std::unique_ptr<Bus> makeBus(const Options& options);

}  // namespace okey::server
