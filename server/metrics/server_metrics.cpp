/*
 * Builds the process's one set of figures and gives the rest of the program short ways to count on
 * it. Fixed figures are registered once in the constructor and kept as references, while refusals
 * go through the registry by label at each call.
 */
#include "server/metrics/server_metrics.h"

#include <string>

namespace okey::server {

ServerMetrics::ServerMetrics()
    : hands(registry.counter("okey_hands_total", "Hands dealt since the start.")),
      handsPerSecond(
          registry.rate("okey_hands_per_second", "Hands dealt a second over the last minute.")),
      moveToBroadcast(registry.histogram(
          "okey_move_broadcast_seconds",
          "From a move's arrival at its table to its frames handed to the table's connections.")),
      storeCommit(registry.histogram("okey_store_commit_seconds", "Time of a store commit.")),
      busDeliveryLag(registry.histogram(
          "okey_bus_delivery_lag_seconds",
          "From a message's publication on the cluster bus to its arrival at its node.")) {}

// A call with "chat" counts on the series labelled limit="chat", within the one family
// okey_refused_total.
Counter& ServerMetrics::refused(std::string_view limit) {
    return registry.counter("okey_refused_total", "Requests refused, by the limit that refused.",
                            "limit=\"" + std::string(limit) + "\"");
}

void ServerMetrics::handDealt() {
    hands.add();
    handsPerSecond.mark();
}

// Built on the first call, which the language makes safe between threads, and shared by every
// later caller.
ServerMetrics& serverMetrics() {
    static ServerMetrics metrics;
    return metrics;
}

}  // namespace okey::server
