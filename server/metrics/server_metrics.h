#pragma once

#include <string_view>

#include "server/metrics/metrics.h"

namespace okey::server {

// The figures of this server process, counted where they happen: one registry per process,
// as a node is one process. /metrics shows them; the gauges that read the hub are added by the
// program that has one.
struct ServerMetrics {
    Metrics registry;
    Counter& hands;
    RateMeter& handsPerSecond;
    // From a move's arrival at its table to its frames handed to every connection there.
    Histogram& moveToBroadcast;
    Histogram& storeCommit;
    // From a message's publication on the bus to its arrival at the node it was for.
    Histogram& busDeliveryLag;

    ServerMetrics();
    // What a limit refused, by the limit's name ("signups", "reports", "chat", "frames"...).
    Counter& refused(std::string_view limit);
    // A hand was dealt.
    void handDealt();
};

ServerMetrics& serverMetrics();

}  // namespace okey::server
